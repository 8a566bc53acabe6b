// A person takes a scrolling capture of a real terminal (xterm) that lists `ls -l /usr/bin`, or the numbers 1 to
// 400 in a narrow column at its left edge, scrolled by wheel clicks: from the command line, and through the tray
// with Auto Scroll. The stitched image must hold every line of the listing once, in order and whole; terminals
// tall enough to show the whole listing, a part at a time, say what each line looks like. The terminal's own redraws (lines copied up, new ones drawn after) are what the
// capture must not stitch half-way.
#include "UI/Overlay/OverlayToolbarButton.h"
#include "UI/Overlay/OverlayToolbarLayout.h"
#include "UI/Scrolling/ScrollingCaptureControlPanelView.h"
#include "support/AppProcess.h"
#include "support/CpuLoad.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessRunner.h"
#include "support/ScrollingCapturePanel.h"
#include "support/TerminalWindow.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace ScrollingTerminalX11 {

using Action = StatusMenuLayout::Action;
using PanelButtons = ScrollingCapturePanel::Buttons;
using ScrollingCapturePanel::keptAtDone;
using ScrollingCapturePanel::selectRegion;

constexpr int visibleRows = 40;
// The reference terminal stands right of the scrolled one, at most this many rows tall.
constexpr int referenceRows = 205;

// What the scrolled terminal lists, and how wide it is.
struct ListingCase
{
    const char* name;
    QString command;
    int columns;
};

const ListingCase filesListing{"files", QStringLiteral("ls -l /usr/bin | head -n 200"), 100};
// Uniform text in a narrow column at the left of a wide terminal: rows of digits that look much alike.
const ListingCase numbersListing{"numbers", QStringLiteral("seq 1 400"), 80};

struct Listing
{
    QString path;
    int rows = 0;             // terminal rows it takes, long lines wrapped
    QStringList chunkPaths;   // the same text in parts that each fit a reference terminal
    QList<int> chunkRows;
};

Listing writeListing(const QTemporaryDir& folder, const ListingCase& listingCase)
{
    const ProcessResult output = ProcessRunner::run(QStringLiteral("sh"), {QStringLiteral("-c"), listingCase.command});
    Listing listing;
    listing.path = folder.filePath(QStringLiteral("listing.txt"));
    QFile file(listing.path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(output.standardOutput);
    const QString text = QString::fromUtf8(output.standardOutput);
    listing.rows = TerminalWindow::rowsFor(text, listingCase.columns);
    // Whole lines per part, so that each part's rows are the listing's rows as the scrolled terminal shows them.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString part;
    int partRows = 0;
    const auto flush = [&] {
        const QString path = folder.filePath(QStringLiteral("part%1.txt").arg(listing.chunkPaths.size()));
        QFile chunk(path);
        if (chunk.open(QIODevice::WriteOnly))
            chunk.write(part.toUtf8());
        listing.chunkPaths << path;
        listing.chunkRows << partRows;
        part.clear();
        partRows = 0;
    };
    for (const QString& line : lines) {
        const int rows = TerminalWindow::rowsFor(line + QLatin1Char('\n'), listingCase.columns);
        if (partRows + rows > referenceRows - 2)
            flush();
        part += line + QLatin1Char('\n');
        partRows += rows;
    }
    flush();
    return listing;
}

// 32-bit pixels with the pad byte set: the X server leaves it 0, a PNG read back has it 0xff.
QImage opaque(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] |= 0xff000000u;
    }
    return out;
}

// Compares the stitched image with the reference terminal's rows, line by line; empty when every line is there
// once, in order and whole. The stitched image starts with the listing's first line.
QString firstWrongLine(const QImage& stitched, const QImage& reference, int listingRows)
{
    const QImage image = opaque(stitched);
    if (image.width() != reference.width())
        return QStringLiteral("the image is %1 pixels wide, the terminal's text %2").arg(image.width()).arg(reference.width());
    const int lineHeight = TerminalWindow::cellHeight;
    if (image.height() < listingRows * lineHeight)
        return QStringLiteral("the image has %1 rows, the listing takes %2").arg(image.height()).arg(listingRows * lineHeight);
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    const auto sameRow = [&](int imageRow, int referenceRow) {
        return referenceRow >= 0 && referenceRow < reference.height()
            && std::memcmp(image.constScanLine(imageRow), reference.constScanLine(referenceRow), rowBytes) == 0;
    };
    for (int y = 0; y < image.height(); ++y) {
        if (sameRow(y, y))
            continue;
        // Say what is there instead: the pixel row of which line it repeats, if any.
        QString instead = QStringLiteral("no row of the listing");
        for (int r = 0; r < reference.height(); ++r) {
            if (sameRow(y, r) && r != y) {
                instead = QStringLiteral("row %1 of line %2").arg(r % lineHeight).arg(r / lineHeight + 1);
                break;
            }
        }
        return QStringLiteral("line %1, pixel row %2 of it, shows %3").arg(y / lineHeight + 1).arg(y % lineHeight).arg(instead);
    }
    return {};
}

struct Terminals
{
    QTemporaryDir folder;
    Listing listing;
    std::unique_ptr<TerminalWindow> terminal;
    QImage referenceImage;
};

// The reference: the whole listing at once, part by part in a tall terminal of the same width beside the scrolled
// one, stacked into one image with the blank rows after the last part. The scrolled terminal prints the listing,
// or shows it through the pager.
bool openTerminals(Terminals& t, const ListingCase& listingCase,
                   TerminalWindow::Shows shows = TerminalWindow::Shows::printed, bool printedFromTheTop = true)
{
    t.listing = writeListing(t.folder, listingCase);
    if (t.listing.rows < visibleRows * 2)
        return false;
    const int lineHeight = TerminalWindow::cellHeight;
    QImage stacked(listingCase.columns * TerminalWindow::cellWidth, (t.listing.rows + 2) * lineHeight,
                   QImage::Format_RGB32);
    QPainter painter(&stacked);
    int top = 0;
    for (qsizetype k = 0; k < t.listing.chunkPaths.size(); ++k) {
        const bool last = k + 1 == t.listing.chunkPaths.size();
        const int rows = t.listing.chunkRows[k] + (last ? 2 : 0);
        TerminalWindow reference(t.listing.chunkPaths[k], listingCase.columns, t.listing.chunkRows[k] + 2,
                                       QPoint(750, 40));
        if (!reference.waitUntilShown())
            return false;
        OverlayX11Session::saveScreenshot(QStringLiteral("terminal-reference-%1-%2").arg(QLatin1String(listingCase.name)).arg(k));
        painter.drawImage(0, top, Desktop::screenshot(reference.cellRowsArea(0, rows)));
        top += rows * lineHeight;
    }
    painter.end();
    t.referenceImage = opaque(stacked);
    t.terminal = std::make_unique<TerminalWindow>(t.listing.path, listingCase.columns, visibleRows, QPoint(100, 100),
                                                  shows);
    if (!t.terminal->waitUntilShown())
        return false;
    if (shows == TerminalWindow::Shows::printed && printedFromTheTop)
        t.terminal->scrollToTop();
    return true;
}

// With VX_OVERLAY_SHOTS set, a failing comparison leaves both images there to look at.
void keepForLooking(const QImage& stitched, const QImage& reference, const QString& name)
{
    const QString folder = qEnvironmentVariable("VX_OVERLAY_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    stitched.save(QDir(folder).filePath(name + QStringLiteral("-stitched.png")));
    reference.save(QDir(folder).filePath(name + QStringLiteral("-reference.png")));
}

// The button's plain background: a patch inside its rounded shape, left of the icon.
QImage buttonBackground(const QImage& screen, const QRect& button)
{
    return screen.copy(button.left() + 6, button.top() + 10, 4, 4).convertToFormat(QImage::Format_RGB32);
}

// Rows `row` to `row + count` of the listing as the reference terminals show them.
QImage listingRows(const Terminals& t, int row, int count)
{
    return t.referenceImage.copy(0, row * TerminalWindow::cellHeight, t.referenceImage.width(),
                                 count * TerminalWindow::cellHeight);
}

class ScrollingTerminalX11Test : public testing::TestWithParam<ListingCase>
{
};

INSTANTIATE_TEST_SUITE_P(Listings, ScrollingTerminalX11Test, testing::Values(filesListing, numbersListing),
                         [](const testing::TestParamInfo<ListingCase>& listing) { return std::string(listing.param.name); });

TEST_P(ScrollingTerminalX11Test, CommandLineStitchesEveryLineOfTheTerminalOnceInOrder)
{
    Terminals t;
    ASSERT_TRUE(openTerminals(t, GetParam())) << "the terminals show the listing";
    const QRect region = t.terminal->textArea();

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("terminal.png"));
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"),
         QStringLiteral("%1,%2,%3,%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()),
         QStringLiteral("--out"), path});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    QImageReader reader(path);
    const QImage stitched = reader.read();
    ASSERT_FALSE(stitched.isNull()) << reader.errorString().toStdString();
    const QString wrong = firstWrongLine(stitched, t.referenceImage, t.listing.rows);
    if (!wrong.isEmpty())
        keepForLooking(stitched, t.referenceImage, QStringLiteral("terminal-cli-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString() << "\n" << result.err().toStdString();
}

TEST_P(ScrollingTerminalX11Test, AutoScrollFromTheTrayShowsWhatItWaitsForAndStitchesTheWholeListing)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Terminals t;
    ASSERT_TRUE(openTerminals(t, GetParam())) << "the terminals show the listing";
    const QRect region = t.terminal->textArea();

    // Where the control panel's Auto Scroll button shows for this region.
    ASSERT_TRUE(selectRegion(app, region));
    Desktop::key(QStringLiteral("Return"));
    std::optional<PanelButtons> first = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(first) << "the control panel shows\n" << app.log().toStdString();
    Desktop::click(first->cancel.center());
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !ScrollingCapturePanel::find(app.windows([](const X11Window& w) { return w.overrideRedirect; })).has_value();
    }));

    // Start again with the pointer resting where that button comes up, as after pressing Start with the mouse.
    ASSERT_TRUE(selectRegion(app, region));
    const QPoint autoScrollAt = first->autoScroll.center();
    Desktop::xdotool({"mousemove", QString::number(autoScrollAt.x()), QString::number(autoScrollAt.y())});
    Desktop::key(QStringLiteral("Return"));
    const std::optional<PanelButtons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    ASSERT_EQ(buttons->autoScroll, first->autoScroll);
    Desktop::pause(1500);  // long enough for a wrongly started scroll to show
    OverlayX11Session::saveScreenshot(QStringLiteral("terminal-panel-under-pointer"));
    const QImage screen = Desktop::screenshot();
    // Nothing scrolls until Auto Scroll is pressed, so it must not look pressed.
    EXPECT_EQ(buttonBackground(screen, buttons->autoScroll), buttonBackground(screen, buttons->cancel))
        << "Auto Scroll looks switched on under the resting pointer";
    EXPECT_EQ(opaque(t.terminal->cellRowsOnScreen(screen, 0, visibleRows)), listingRows(t, 0, visibleRows))
        << "the terminal still shows the listing's first lines";

    // Auto Scroll, pressed on the panel, outside the region: it waits for the pointer and says so.
    Desktop::click(autoScrollAt);
    QString hint;
    EXPECT_TRUE(ScrollingCapturePanel::waitUntilItSays(*buttons, [](const QString& said) {
        return said.contains(QStringLiteral("Move the cursor into the capture area"));
    }, hint, 15000)) << "the panel says: " << hint.toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("terminal-waiting-for-pointer"));

    // In the region the terminal scrolls to its end.
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    const int lastTop = t.listing.rows + 1 - visibleRows;  // the blank line after the listing is the last row
    const QImage lastScreen = listingRows(t, lastTop, visibleRows);
    // Read only the terminal's rows: whole-screen reads in a tight loop keep the X server from the terminal's and
    // the capture's own drawing, which a busy machine then starves.
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return opaque(Desktop::screenshot(t.terminal->cellRowsArea(0, visibleRows))) == lastScreen;
    }, 60000)) << "the terminal scrolled to the end of the listing\n" << app.log().toStdString();
    // The last frames stitched: the panel says where it stopped.
    EXPECT_TRUE(ScrollingCapturePanel::waitUntilItSays(*buttons, ScrollingCapturePanel::saysItStopped, hint, 30000))
        << "the panel says: " << hint.toStdString();

    const QImage stitched = keptAtDone(app, buttons->done.center(), region.height(), 20000);
    ASSERT_FALSE(stitched.isNull()) << "the stitched image is kept in the history\n" << app.log().toStdString();
    const QString wrong = firstWrongLine(stitched, t.referenceImage, t.listing.rows);
    if (!wrong.isEmpty())
        keepForLooking(stitched, t.referenceImage, QStringLiteral("terminal-tray-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

// What a long page's lines look like.
enum class PageLines {
    varied,    // lines that differ in length and wording
    lookAlike  // log lines: the same sentence with other numbers in it
};

QString pageLine(PageLines kind, int line)
{
    if (kind == PageLines::lookAlike) {
        return QStringLiteral("2024-05-17 09:%1:%2 INFO worker: request %3 served in %4 ms")
            .arg(line / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(line % 60, 2, 10, QLatin1Char('0'))
            .arg(line, 5, 10, QLatin1Char('0'))
            .arg(10 + line * 7 % 13);
    }
    static const char* const words[] = {"scroll", "frame", "stitch", "region", "page", "line", "text", "row",
                                        "terminal", "pager", "wheel", "click"};
    QString text = QStringLiteral("%1:").arg(line, 5);
    for (int w = 0; w < 1 + (line * 7) % 11; ++w)
        text += QLatin1Char(' ') + QLatin1String(words[(line * 5 + w * 3) % int(std::size(words))]);
    return text;
}

QString writePage(const QTemporaryDir& folder, int lines, PageLines kind = PageLines::varied)
{
    QString text;
    for (int line = 1; line <= lines; ++line)
        text += pageLine(kind, line) + QLatin1Char('\n');
    const QString path = folder.filePath(QStringLiteral("page.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

// Where VX_SCROLLING_PACE_OUT names a file, one line of the pace a capture kept: lines of text per second.
void notePace(const QString& path, int stitchedRows, qint64 milliseconds)
{
    const QString out = qEnvironmentVariable("VX_SCROLLING_PACE_OUT");
    if (out.isEmpty() || milliseconds <= 0)
        return;
    QFile file(out);
    if (!file.open(QIODevice::Append))
        return;
    const double lines = double(stitchedRows) / TerminalWindow::cellHeight;
    file.write(QStringLiteral("%1 %2 lines in %3 s: %4 lines/s\n")
                   .arg(path).arg(lines, 0, 'f', 0).arg(milliseconds / 1000.0, 0, 'f', 1)
                   .arg(lines * 1000.0 / double(milliseconds), 0, 'f', 1).toUtf8());
}

// Whether the stitched image ends with what the terminal showed at the end, row for row.
bool endsWith(const QImage& stitched, const QImage& shown)
{
    const QImage image = opaque(stitched);
    if (image.width() != shown.width() || image.height() < shown.height())
        return false;
    return image.copy(0, image.height() - shown.height(), image.width(), shown.height()) == shown;
}

// A long page through the pager: twelve screens, far enough for a capture that loses its way or turns back to show
// it. The pace is measured over 1,500 lines (bench/scripts/scrolling-pace.sh, which sets VX_SCROLLING_PACE_OUT).
int pagerLines()
{
    return qEnvironmentVariableIsSet("VX_SCROLLING_PACE_OUT") ? 1500 : 500;
}
constexpr int pagerColumns = 100;

// The height of a whole capture of `less` over `page` through a region as tall as the terminal's text (`height`):
// every row down to the last screen, whose prompt row stands still below the text.
int wholePagerHeight(const QString& page, int height)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const int rows = TerminalWindow::rowsFor(QString::fromUtf8(file.readAll()), pagerColumns);
    return (rows - (visibleRows - 1)) * TerminalWindow::cellHeight + height;
}

// A page through the pager, and what its lines look like.
struct PagerPage
{
    const char* name;
    PageLines lines;
};

class ScrollingTerminalUnderLoadX11Test : public testing::TestWithParam<PagerPage>
{
};

INSTANTIATE_TEST_SUITE_P(Pages, ScrollingTerminalUnderLoadX11Test,
                         testing::Values(PagerPage{"varied", PageLines::varied},
                                         PagerPage{"lookAlike", PageLines::lookAlike}),
                         [](const testing::TestParamInfo<PagerPage>& page) { return std::string(page.param.name); });

// `less` over a long page in xterm, scrolled by Auto Scroll from the tray while every core is busy: the capture
// keeps up with the page, and what it saves ends where the terminal stands at Done. Every line of these pages can
// be told apart, so a capture that stops short fails, whatever its panel says.
TEST_P(ScrollingTerminalUnderLoadX11Test, AutoScrollOnABusyMachineEndsWhereTheTerminalDoes)
{
    QTemporaryDir folder;
    const QString page = writePage(folder, pagerLines(), GetParam().lines);
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    TerminalWindow terminal(page, pagerColumns, visibleRows, QPoint(100, 100), TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(terminal.waitUntilShown());
    const QRect region = terminal.textArea();

    ASSERT_TRUE(selectRegion(app, region));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<PanelButtons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    // The machine is busy from here on, while the page scrolls.
    const CpuLoad load;
    Desktop::click(buttons->autoScroll.center());
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    QElapsedTimer scrolling;
    scrolling.start();

    QString hint;
    ASSERT_TRUE(ScrollingCapturePanel::waitUntilItSays(*buttons, ScrollingCapturePanel::saysItStopped, hint, 600000)) << "the panel says: " << hint.toStdString() << "\n"
                                                   << app.log().toStdString();
    const qint64 milliseconds = scrolling.elapsed();
    const QImage shown = opaque(Desktop::screenshot(region));
    OverlayX11Session::saveScreenshot(QStringLiteral("pager-under-load-at-done-%1").arg(QLatin1String(GetParam().name)));

    const QImage stitched = keptAtDone(app, buttons->done.center(), 0, 60000);
    ASSERT_FALSE(stitched.isNull()) << "the stitched image is kept in the history\n" << app.log().toStdString();
    notePace(QStringLiteral("interactive %1").arg(QLatin1String(GetParam().name)), stitched.height(), milliseconds);
    keepForLooking(stitched, shown, QStringLiteral("pager-under-load-%1").arg(QLatin1String(GetParam().name)));
    // This page can be stitched: stopping short of its end is a failure, whatever the panel says.
    EXPECT_TRUE(hint.contains(QStringLiteral("Reached the end"))) << "stopped short: " << hint.toStdString();
    EXPECT_EQ(stitched.height(), wholePagerHeight(page, region.height()));
    EXPECT_TRUE(endsWith(stitched, shown)) << "the image of " << stitched.height()
                                           << " rows does not end where the terminal stands at Done";
}

// The same page through the command line under the same load: the pace to compare with, and the same promise: the
// image ends where the terminal stands, without a warning.
TEST_P(ScrollingTerminalUnderLoadX11Test, CommandLineOnABusyMachineEndsWhereTheTerminalDoes)
{
    QTemporaryDir folder;
    const QString page = writePage(folder, pagerLines(), GetParam().lines);
    TerminalWindow terminal(page, pagerColumns, visibleRows, QPoint(100, 100), TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(terminal.waitUntilShown());
    const QRect region = terminal.textArea();
    const CpuLoad load;

    const QString path = folder.filePath(QStringLiteral("page.png"));
    QElapsedTimer scrolling;
    scrolling.start();
    const ProcessResult result = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"),
         QStringLiteral("%1,%2,%3,%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()),
         QStringLiteral("--out"), path, QStringLiteral("--max-seconds"), QStringLiteral("600")});
    const qint64 milliseconds = scrolling.elapsed();
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage shown = opaque(Desktop::screenshot(region));
    const QImage stitched(path);
    ASSERT_FALSE(stitched.isNull());
    notePace(QStringLiteral("headless %1").arg(QLatin1String(GetParam().name)), stitched.height(), milliseconds);
    // This page can be stitched: a warning that it stopped short is a failure.
    EXPECT_FALSE(result.err().contains(QStringLiteral("\"warning\""))) << "stopped short: " << result.err().toStdString();
    EXPECT_EQ(stitched.height(), wholePagerHeight(page, region.height()));
    EXPECT_TRUE(endsWith(stitched, shown)) << "the image of " << stitched.height()
                                           << " rows does not end where the terminal stands";
}

class ScrollingPagerX11Test : public testing::TestWithParam<PagerPage>
{
};

INSTANTIATE_TEST_SUITE_P(Pages, ScrollingPagerX11Test,
                         testing::Values(PagerPage{"varied", PageLines::varied},
                                         PagerPage{"lookAlike", PageLines::lookAlike}),
                         [](const testing::TestParamInfo<PagerPage>& page) { return std::string(page.param.name); });

// `less` over a long page in xterm on a quiet machine, Auto Scroll pressed on the panel: the page moves down, not
// up, and the picture saved at Done holds the page's lines in order, down to the last one the terminal shows then
// (the pager's prompt, which stands still below the text, comes once at the end).
TEST_P(ScrollingPagerX11Test, AutoScrollOnAQuietMachineSavesThePageInOrderDownToWhereTheTerminalStands)
{
    QTemporaryDir pageFolder;
    const QString page = writePage(pageFolder, pagerLines(), GetParam().lines);
    const ListingCase pageCase{GetParam().name, QStringLiteral("cat '%1'").arg(page), pagerColumns};
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Terminals t;
    ASSERT_TRUE(openTerminals(t, pageCase, TerminalWindow::Shows::throughPager)) << "the terminals show the page";
    const QRect region = t.terminal->textArea();

    ASSERT_TRUE(selectRegion(app, region));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<PanelButtons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    Desktop::click(buttons->autoScroll.center());
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});

    QString hint;
    ASSERT_TRUE(ScrollingCapturePanel::waitUntilItSays(*buttons, ScrollingCapturePanel::saysItStopped, hint, 300000)) << "the panel says: " << hint.toStdString() << "\n"
                                                   << app.log().toStdString();
    const QImage shown = opaque(Desktop::screenshot(region));
    OverlayX11Session::saveScreenshot(QStringLiteral("pager-quiet-at-done"));
    EXPECT_TRUE(hint.contains(QStringLiteral("Reached the end"))) << "the panel says: " << hint.toStdString();
    const int lastTop = t.listing.rows - (visibleRows - 1);
    EXPECT_EQ(opaque(t.terminal->cellRowsOnScreen(Desktop::screenshot(), 0, visibleRows - 1)),
              listingRows(t, lastTop, visibleRows - 1))
        << "the terminal shows the page's last lines";

    const QImage stitched = keptAtDone(app, buttons->done.center(), 0, 60000);
    ASSERT_FALSE(stitched.isNull()) << "the stitched image is kept in the history\n" << app.log().toStdString();
    const int textRows = t.listing.rows * TerminalWindow::cellHeight;
    const QString wrong = firstWrongLine(stitched.copy(0, 0, stitched.width(), std::min(stitched.height(), textRows)),
                                         t.referenceImage, t.listing.rows);
    if (!wrong.isEmpty())
        keepForLooking(stitched, t.referenceImage, QStringLiteral("pager-quiet-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
    EXPECT_TRUE(endsWith(stitched, shown)) << "the image of " << stitched.height()
                                           << " rows does not end where the terminal stands at Done";
}

// Presses Auto Scroll on the panel, moves the pointer into `region`, and gives what the panel says once the
// capture has stopped scrolling: the end, or why it stopped short.
QString autoScrollUntilItStops(const PanelButtons& buttons, const QRect& region, int boundMs)
{
    Desktop::click(buttons.autoScroll.center());
    Desktop::xdotool({"mousemove", QString::number(region.center().x()), QString::number(region.center().y())});
    QString hint;
    ScrollingCapturePanel::waitUntilItSays(buttons, ScrollingCapturePanel::saysItStopped, hint, boundMs);
    return hint;
}

ProcessResult captureFromTheCommandLine(const QRect& region, const QString& path)
{
    return ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"),
         QStringLiteral("%1,%2,%3,%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()),
         QStringLiteral("--out"), path, QStringLiteral("--max-seconds"), QStringLiteral("600")});
}

// A terminal that the wheel takes no further down: already at its end, as a person leaves it (the listing printed
// with its scrollback at the bottom, or `less` at its last line), or `less` in an xterm as it comes, whose wheel
// does nothing to the pager. What the panel says and the command line warns (nothing: no warning) differ; the view
// stays as it was, and the picture is that view.
struct AtItsEndCase
{
    const char* name;
    TerminalWindow::Shows shows;
    const char* panelSays;
    const char* commandLineWarns;
};

constexpr int atItsEndLines = 300;

bool openAtItsEnd(Terminals& t, const AtItsEndCase& c)
{
    const QString page = writePage(t.folder, atItsEndLines);
    t.terminal = std::make_unique<TerminalWindow>(page, pagerColumns, visibleRows, QPoint(100, 100), c.shows);
    return t.terminal->waitUntilShown();
}

// Pages whose lines look alike, as a pager shows them: lines that differ only in their number, log lines (the same
// sentence with other numbers in it), and a file listing whose lines share long common text.
const ListingCase numberedPage{"numbered", QStringLiteral("seq -f 'line %04g' 1 400"), pagerColumns};
const ListingCase logPage{
    "log",
    QStringLiteral("awk 'BEGIN { for (i = 1; i <= 400; i++) printf \"2024-05-17 09:%02d:%02d INFO worker: request "
                   "%05d served in %d ms\\n\", int(i / 60) % 60, i % 60, i, 10 + i * 7 % 13 }'"),
    pagerColumns};
const ListingCase filesInPager{"files", QStringLiteral("ls -l /usr/bin | head -n 400"), pagerColumns};

// Captures the pager in `t` from the command line and says what is wrong with the picture: empty when it holds
// every line of the listing once, in order, and ends where the terminal stands, without a warning.
QString wrongWithPagerCapture(const Terminals& t, const QString& name)
{
    const QRect region = t.terminal->textArea();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pager.png"));
    const ProcessResult result = captureFromTheCommandLine(region, path);
    if (result.exitCode != 0)
        return QStringLiteral("the command failed: ") + result.err();
    if (result.err().contains(QStringLiteral("\"warning\"")))
        return QStringLiteral("stopped short: ") + result.err();
    const QImage shown = opaque(Desktop::screenshot(region));
    const QImage stitched(path);
    if (stitched.isNull())
        return QStringLiteral("no picture");
    const int textRows = t.listing.rows * TerminalWindow::cellHeight;
    QString wrong = firstWrongLine(stitched.copy(0, 0, stitched.width(), std::min(stitched.height(), textRows)),
                                   t.referenceImage, t.listing.rows);
    if (wrong.isEmpty() && !endsWith(stitched, shown))
        wrong = QStringLiteral("the image of %1 rows does not end where the terminal stands").arg(stitched.height());
    if (!wrong.isEmpty())
        keepForLooking(stitched, t.referenceImage, name);
    return wrong;
}

class ScrollingLookAlikePagerX11Test : public testing::TestWithParam<ListingCase>
{
};

INSTANTIATE_TEST_SUITE_P(Pages, ScrollingLookAlikePagerX11Test, testing::Values(numberedPage, logPage, filesInPager),
                         [](const testing::TestParamInfo<ListingCase>& page) { return std::string(page.param.name); });

// The command line over `less` showing lines that look alike, on a quiet machine and then with every core busy:
// each picture holds every line once, in order, down to where the terminal stands.
TEST_P(ScrollingLookAlikePagerX11Test, CommandLineStitchesEveryLineQuietAndUnderLoad)
{
    Terminals t;
    ASSERT_TRUE(openTerminals(t, GetParam(), TerminalWindow::Shows::throughPager)) << "the terminals show the page";
    const QString name = QStringLiteral("look-alike-%1").arg(QLatin1String(GetParam().name));
    EXPECT_EQ(wrongWithPagerCapture(t, name + QStringLiteral("-quiet")).toStdString(), "") << "on a quiet machine";

    // A new pager, at the top of the page again.
    t.terminal = std::make_unique<TerminalWindow>(t.listing.path, GetParam().columns, visibleRows, QPoint(100, 100),
                                                  TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(t.terminal->waitUntilShown());
    const CpuLoad load;
    EXPECT_EQ(wrongWithPagerCapture(t, name + QStringLiteral("-loaded")).toStdString(), "") << "on a busy machine";
}

class ScrollingPageAtItsEndX11Test : public testing::TestWithParam<AtItsEndCase>
{
};

INSTANTIATE_TEST_SUITE_P(Terminals, ScrollingPageAtItsEndX11Test,
                         testing::Values(AtItsEndCase{"scrollback", TerminalWindow::Shows::printed,
                                                      "Reached the end", nullptr},
                                         AtItsEndCase{"pager", TerminalWindow::Shows::throughPagerAtItsEnd,
                                                      "Reached the end", nullptr},
                                         AtItsEndCase{"pagerOfAStockXterm",
                                                      TerminalWindow::Shows::throughPagerOfAStockXterm,
                                                      "can't be auto-scrolled", "could not scroll the content"}),
                         [](const testing::TestParamInfo<AtItsEndCase>& c) { return std::string(c.param.name); });

// Auto Scroll over a page that cannot go further down: the panel says why, the terminal shows what it showed
// before, and the picture saved at Done is that view, once.
TEST_P(ScrollingPageAtItsEndX11Test, AutoScrollSaysWhyItGoesNoFurtherAndKeepsTheViewAsItWas)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Terminals t;
    ASSERT_TRUE(openAtItsEnd(t, GetParam()));
    const QRect region = t.terminal->textArea();
    const QImage before = opaque(Desktop::screenshot(region));

    ASSERT_TRUE(selectRegion(app, region));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<PanelButtons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    const QString hint = autoScrollUntilItStops(*buttons, region, 120000);
    OverlayX11Session::saveScreenshot(QStringLiteral("at-its-end-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(hint.contains(QLatin1String(GetParam().panelSays))) << "the panel says: " << hint.toStdString();
    EXPECT_EQ(opaque(Desktop::screenshot(region)), before) << "the terminal no longer shows where it was left";

    const QImage stitched = keptAtDone(app, buttons->done.center(), 0, 60000);
    ASSERT_FALSE(stitched.isNull()) << "the picture is kept in the history\n" << app.log().toStdString();
    keepForLooking(stitched, before, QStringLiteral("at-its-end-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_EQ(opaque(stitched), before) << "the picture of " << stitched.height() << " rows is not the view";
}

TEST_P(ScrollingPageAtItsEndX11Test, CommandLineSaysWhyItGoesNoFurtherAndKeepsTheViewAsItWas)
{
    Terminals t;
    ASSERT_TRUE(openAtItsEnd(t, GetParam()));
    const QRect region = t.terminal->textArea();
    const QImage before = opaque(Desktop::screenshot(region));

    const QString path = t.folder.filePath(QStringLiteral("page.png"));
    const ProcessResult result = captureFromTheCommandLine(region, path);
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const char* const warns = GetParam().commandLineWarns;
    if (warns)
        EXPECT_TRUE(result.err().contains(QLatin1String(warns))) << "the warning: " << result.err().toStdString();
    else
        EXPECT_FALSE(result.err().contains(QStringLiteral("\"warning\""))) << result.err().toStdString();
    EXPECT_EQ(opaque(Desktop::screenshot(region)), before) << "the terminal no longer shows where it was left";
    const QImage stitched(path);
    ASSERT_FALSE(stitched.isNull());
    keepForLooking(stitched, before, QStringLiteral("at-its-end-cli-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_EQ(opaque(stitched), before) << "the picture of " << stitched.height() << " rows is not the view\n"
                                        << result.err().toStdString();
}

// Part of a terminal's text shown through `less`, from its first line: an area `size` big at the text's top left
// (an empty size: the whole text), on a quiet or a busy machine.
struct PagerAreaCase
{
    const char* name;
    QSize size;
    bool loaded;
};

constexpr int pagerAreaLines = 400;

// The page's rows as a whole capture of the area holds them: down to what the area shows at the pager's last
// screen. Empty when the terminals do not come up.
QImage openPagerArea(Terminals& t, const PagerAreaCase& c, QRect* region)
{
    const QString page = writePage(t.folder, pagerAreaLines);
    if (!openTerminals(t, {"page", QStringLiteral("cat '%1'").arg(page), pagerColumns},
                       TerminalWindow::Shows::throughPager))
        return {};
    const QRect text = t.terminal->textArea();
    *region = c.size.isEmpty() ? text : QRect(text.topLeft(), c.size);
    const int lastTop = t.listing.rows - (visibleRows - 1);
    const int height = std::min(region->height(), (visibleRows - 1) * TerminalWindow::cellHeight);
    return t.referenceImage.copy(0, 0, region->width(), lastTop * TerminalWindow::cellHeight + height);
}

// Rows of the picture that are not the page's, described; empty when the picture is the page, row for row.
QString differenceFromThePage(const QImage& stitched, const QImage& page)
{
    const int lineHeight = TerminalWindow::cellHeight;
    const QImage text = opaque(stitched).copy(0, 0, stitched.width(), std::min(stitched.height(), page.height()));
    if (stitched.height() < page.height())
        return QStringLiteral("the picture stops at line %1 of %2").arg(stitched.height() / lineHeight)
            .arg(page.height() / lineHeight);
    return firstWrongLine(text, page, page.height() / lineHeight);
}

class ScrollingPagerAreaX11Test : public testing::TestWithParam<PagerAreaCase>
{
};

INSTANTIATE_TEST_SUITE_P(Areas, ScrollingPagerAreaX11Test,
                         testing::Values(PagerAreaCase{"small", QSize(300, 200), false},
                                         PagerAreaCase{"smallLoaded", QSize(300, 200), true},
                                         PagerAreaCase{"tall", QSize(), false},
                                         PagerAreaCase{"tallLoaded", QSize(), true}),
                         [](const testing::TestParamInfo<PagerAreaCase>& c) { return std::string(c.param.name); });

TEST_P(ScrollingPagerAreaX11Test, AutoScrollFromTheTraySavesThePageRowByRow)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Terminals t;
    QRect region;
    const QImage page = openPagerArea(t, GetParam(), &region);
    ASSERT_FALSE(page.isNull()) << "the terminals show the page";

    ASSERT_TRUE(selectRegion(app, region));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<PanelButtons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    std::optional<CpuLoad> load;
    if (GetParam().loaded)
        load.emplace();
    const QString hint = autoScrollUntilItStops(*buttons, region, 300000);
    load.reset();
    EXPECT_TRUE(hint.contains(QStringLiteral("Reached the end"))) << "the panel says: " << hint.toStdString();

    const QImage stitched = keptAtDone(app, buttons->done.center(), 0, 60000);
    ASSERT_FALSE(stitched.isNull()) << "the picture is kept in the history\n" << app.log().toStdString();
    const QString wrong = differenceFromThePage(stitched, page);
    if (!wrong.isEmpty())
        keepForLooking(stitched, page, QStringLiteral("pager-area-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

TEST_P(ScrollingPagerAreaX11Test, CommandLineSavesThePageRowByRow)
{
    Terminals t;
    QRect region;
    const QImage page = openPagerArea(t, GetParam(), &region);
    ASSERT_FALSE(page.isNull()) << "the terminals show the page";
    std::optional<CpuLoad> load;
    if (GetParam().loaded)
        load.emplace();
    const QString path = t.folder.filePath(QStringLiteral("page.png"));
    const ProcessResult result = captureFromTheCommandLine(region, path);
    load.reset();
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_FALSE(result.err().contains(QStringLiteral("\"warning\""))) << result.err().toStdString();
    const QImage stitched(path);
    ASSERT_FALSE(stitched.isNull());
    const QString wrong = differenceFromThePage(stitched, page);
    if (!wrong.isEmpty())
        keepForLooking(stitched, page, QStringLiteral("pager-area-cli-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
}

}  // namespace ScrollingTerminalX11

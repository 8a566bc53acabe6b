// A person takes a scrolling capture on a desktop with a panel (tint2) along the bottom of the screen: of a tall
// pager whose area leaves no room under or over it, only beside it, of a small area just above the panel, and of an
// area as tall and as wide as the screen, whose toolbar can only lie over it. Our toolbar, its hint and the growing
// preview must stay out of the picture, and Done and the hint in sight: the saved picture holds nothing but the
// terminal's own two colours, Done looks as it did when the panel came up and takes the press, and the last hint
// reads in full. Where the toolbar lies over the area, the rows under it are left out of the picture.
#include "support/AppProcess.h"
#include "support/CorpusPages.h"
#include "support/DesktopPanel.h"
#include "support/OverlayX11Session.h"
#include "support/QuickAccessWindows.h"
#include "support/ScrollingCapturePanel.h"
#include "support/TerminalWindow.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace ScrollingChromeOffTheAreaX11 {

struct ChromeCase
{
    const char* name;
    int columns;
    int rows;  // the terminal's, its pager's prompt included
    QSize area;  // at the text's top-left; empty: all of the text above the prompt
    // Where the terminal's text ends: this many pixels above the work area's bottom.
    int aboveThePanel;
    // No room beside the area: the toolbar lies over its bottom rows.
    bool toolbarOverTheArea = false;
};

const ChromeCase cases[] = {
    {"TallAreaOverABottomPanel", 200, 70, QSize(), 20},
    {"SmallAreaJustAboveABottomPanel", 100, 16, QSize(300, 200), 12},
    {"AreaAsTallAndAsWideAsTheScreen", 310, 78, QSize(), 2, true},
};

// The colours in `image`, at most `limit` of them.
QSet<QRgb> coloursOf(const QImage& image, int limit = 16)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height() && colours.size() < limit; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(row[x] | 0xff000000u);
    }
    return colours;
}

// The preview's window: the application's override-redirect window as wide as the preview.
QList<X11Window> previewWindows(const AppProcess& app)
{
    return app.windows([](const X11Window& w) { return w.overrideRedirect && w.geometry.width() == 190; });
}

class ScrollingChromeOffTheAreaX11Test : public testing::TestWithParam<ChromeCase>
{
};

INSTANTIATE_TEST_SUITE_P(Areas, ScrollingChromeOffTheAreaX11Test, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<ChromeCase>& c) { return std::string(c.param.name); });

TEST_P(ScrollingChromeOffTheAreaX11Test, PictureHoldsNoPixelOfOurChromeAndDoneStaysInSight)
{
    const ChromeCase& c = GetParam();
    DesktopPanel panel;
    ASSERT_TRUE(panel.start()) << "the panel reserves its strip";
    const QRect workArea = DesktopPanel::workArea();

    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.txt"));
    ASSERT_TRUE(CorpusPages::write(CorpusPages::timestampedLog(400, c.columns), page));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const int textHeight = (c.rows - 1) * TerminalWindow::cellHeight;
    const int top = workArea.bottom() - c.aboveThePanel - textHeight - 2;
    TerminalWindow terminal(page, c.columns, c.rows, QPoint(20, top - 24), TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(terminal.waitUntilShown());
    const QRect text = terminal.cellRowsArea(0, c.rows - 1);
    const QRect area = c.area.isEmpty() ? text : QRect(text.topLeft(), c.area);
    ASSERT_TRUE(workArea.contains(area)) << "the terminal stands inside the work area";
    const QSet<QRgb> terminalColours = coloursOf(Desktop::screenshot(area));
    ASSERT_EQ(terminalColours.size(), 2) << "the terminal draws its text in two colours";

    ASSERT_TRUE(ScrollingCapturePanel::selectRegion(app, area));
    Desktop::key(QStringLiteral("Return"));
    const std::optional<ScrollingCapturePanel::Buttons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    EXPECT_TRUE(workArea.contains(buttons->done)) << "Done is off the work area";
    EXPECT_EQ(buttons->done.intersects(area), c.toolbarOverTheArea) << "Done is over the area, or not where it must";
    // Once the panel has drawn it: two looks alike.
    QImage doneAtFirst;
    Desktop::waitUntil([&] {
        const QImage now = Desktop::screenshot(buttons->done);
        return std::exchange(doneAtFirst, now) == now;
    });

    Desktop::click(buttons->autoScroll.center());
    Desktop::xdotool({"mousemove", QString::number(area.center().x()), QString::number(area.center().y())});
    QString said;
    const bool ended = ScrollingCapturePanel::waitUntilItSays(*buttons, [](const QString& reading) {
        return reading.contains(QStringLiteral("Reached the end")) || reading.contains(QStringLiteral("Lost track"));
    }, said, 120000);
    OverlayX11Session::saveScreenshot(QStringLiteral("chrome-off-the-area-%1").arg(QLatin1String(c.name)));
    ASSERT_TRUE(ended) << "the panel says: " << said.toStdString();
    // The hint reads in full, and Done looks as it did, with nothing over either.
    EXPECT_TRUE(said.contains(QStringLiteral("click Done to save"))) << "the panel says: " << said.toStdString();
    const QImage doneAtTheEnd = Desktop::screenshot(buttons->done);
    // As it was; or, drawn another way since (the keyboard's focus may have come to it as Auto Scroll ended), still
    // reading "Done" where it stood.
    const bool doneAsItWas = doneAtTheEnd == doneAtFirst;
    const QString doneReads = doneAsItWas ? QString() : Desktop::readText(doneAtTheEnd, 4);
    EXPECT_TRUE(doneAsItWas || doneReads.contains(QStringLiteral("Done"))) << "Done is covered: it reads "
                                                                            << doneReads.toStdString();
    if (!doneAsItWas && !qEnvironmentVariableIsEmpty("VX_OVERLAY_SHOTS")) {
        doneAtFirst.save(QDir(qEnvironmentVariable("VX_OVERLAY_SHOTS")).filePath(QStringLiteral("done-at-first.png")));
        doneAtTheEnd.save(QDir(qEnvironmentVariable("VX_OVERLAY_SHOTS")).filePath(QStringLiteral("done-at-the-end.png")));
    }
    for (const X11Window& preview : previewWindows(app))
        EXPECT_FALSE(preview.geometry.intersects(buttons->done)) << "the preview covers Done";

    // Without the rows under the toolbar, where it lies over the area.
    const int pictureRowsAtLeast = c.toolbarOverTheArea ? buttons->panel.top() - area.top() - 60 : area.height();
    const QImage picture = ScrollingCapturePanel::keptAtDone(app, buttons->done.center(), pictureRowsAtLeast, 60000);
    ASSERT_FALSE(picture.isNull()) << "Done takes the press and the picture is kept\n" << app.log().toStdString();
    const QSet<QRgb> pictureColours = coloursOf(picture);
    EXPECT_TRUE(pictureColours == terminalColours)
        << "the picture holds " << pictureColours.size() << " colours: some pixels are not the terminal's";
    EXPECT_EQ(picture.width(), area.width());
}

// A screenshot's thumbnail stands in the bottom-right corner when the person starts a scrolling capture of about
// 1200 x 900 pixels over a bottom panel, where the toolbar goes beside the area: it keeps off the thumbnail.
TEST(ScrollingChromeOffTheAreaX11Test, TheToolbarKeepsOffAThumbnail)
{
    DesktopPanel panel;
    ASSERT_TRUE(panel.start()) << "the panel reserves its strip";
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.txt"));
    ASSERT_TRUE(CorpusPages::write(CorpusPages::timestampedLog(400, 200), page));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    QList<X11Window> thumbnails;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !(thumbnails = app.windows(QuickAccessWindows::isThumbnail)).isEmpty(); }))
        << app.log().toStdString();
    TerminalWindow terminal(page, 200, 74, QPoint(360, 10), TerminalWindow::Shows::throughPager);
    ASSERT_TRUE(terminal.waitUntilShown());
    // As the person drags it over the text: 1200 x 900 near the top, leaving room under it for no toolbar with
    // its hint.
    const QRect area(terminal.textArea().topLeft(), QSize(1200, 900));
    ASSERT_TRUE(DesktopPanel::workArea().contains(area.adjusted(0, 0, 0, 60)));
    ASSERT_FALSE(DesktopPanel::workArea().contains(area.adjusted(0, 0, 0, 130)));

    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://scrolling-capture?x=%1&y=%2&width=%3&height=%4&autoscroll=true")
                                 .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    const std::optional<ScrollingCapturePanel::Buttons> buttons = ScrollingCapturePanel::waitFor(app);
    ASSERT_TRUE(buttons) << app.log().toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("chrome-off-the-thumbnail"));
    const QRect bar = buttons->autoScroll | buttons->cancel | buttons->done;
    EXPECT_FALSE(bar.intersects(area)) << "the toolbar is over the area";
    for (const X11Window& thumbnail : thumbnails)
        EXPECT_FALSE(bar.intersects(thumbnail.geometry)) << "the toolbar covers the thumbnail";
    Desktop::click(buttons->cancel.center());
}

}  // namespace ScrollingChromeOffTheAreaX11

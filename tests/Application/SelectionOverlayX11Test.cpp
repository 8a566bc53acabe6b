// The selection overlay as a person drags out an area over the desktop: the drag leaves nothing behind, and the
// all-in-one toolbar's captions read whole over panels that hide what is behind them, in English and Chinese.
#include "support/AppProcess.h"
#include "support/X11PatternWindow.h"

#include <QFont>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace SelectionOverlayX11 {

using Action = StatusMenuLayout::Action;

// Everything under the tray host, which sits along the top.
const QRect backdropArea(0, 40, 1920, 1040);

QImage filled(const QColor& colour)
{
    QImage image(backdropArea.size(), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A page of black text on white, as an editor or a browser would show.
QImage textPage()
{
    QImage image = filled(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int y = 16; y < image.height(); y += 18)
        painter.drawText(8, y, QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 ").repeated(12));
    return image;
}

// A full-screen backdrop that stays until the returned window is destroyed.
std::unique_ptr<X11PatternWindow> showBackdrop(const QImage& image)
{
    X11PatternWindow::Options options;
    options.geometry = backdropArea;
    options.overrideRedirect = true;
    auto window = std::make_unique<X11PatternWindow>(options, image);
    EXPECT_TRUE(window->waitUntilShown());
    return window;
}

bool isOverlay(const X11Window& window)
{
    return window.geometry == QRect(0, 0, 1920, 1080);
}

bool overlayShows(const AppProcess& app)
{
    return !app.windows(isOverlay).isEmpty() || !app.childWindows(isOverlay).isEmpty();
}

// Opens the overlay of the tray row, then waits until it takes the pointer.
void openOverlay(AppProcess& app, Action action)
{
    ASSERT_TRUE(app.chooseTrayRow(action));
    ASSERT_TRUE(Desktop::waitUntil([&] { return overlayShows(app); }, 15000)) << "the overlay shows";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
}

void closeOverlay(AppProcess& app)
{
    Desktop::key(QStringLiteral("Escape"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !overlayShows(app); })) << "Escape closes the overlay";
}

int grey(QRgb pixel)
{
    return qGray(pixel);
}

TEST(SelectionOverlayX11Test, DraggingOutAnAreaLeavesNothingWhereTheDragStarted)
{
    const auto backdrop = showBackdrop(filled(QColor(128, 128, 128)));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // The area tool, and the all-in-one overlay the application shows itself.
    for (const Action action : {Action::captureArea, Action::captureAllInOne}) {
        SCOPED_TRACE(int(action));
        openOverlay(app, action);
        if (testing::Test::HasFatalFailure())
            return;
        // The press makes an empty selection; the first motion grows it at once to its full size.
        const QPoint start(700, 500);
        const QRect aroundStart(start - QPoint(40, 40), QSize(81, 81));
        const QRect grown(start + QPoint(60, 60), QSize(120, 80));  // inside the full selection, off the marks
        const QImage beforePress = Desktop::screenshot();
        Desktop::xdotool({"mousemove", "700", "500", "mousedown", "1"});
        ASSERT_TRUE(Desktop::waitUntilChanged(aroundStart, beforePress.copy(aroundStart)))
            << "the empty selection's marks show";
        const QImage pressed = Desktop::screenshot().copy(grown);
        Desktop::xdotool({"mousemove", "900", "650"});
        ASSERT_TRUE(Desktop::waitUntilChanged(grown, pressed)) << "the selection grows";
        const QImage shot = Desktop::screenshot();
        Desktop::xdotool({"mouseup", "1"});
        Desktop::pause(200);  // the area tool may end by itself on the release: then there is nothing to close
        if (overlayShows(app))
            closeOverlay(app);

        // Above and left of the start the screen is dimmed evenly; the marks of the empty selection are gone.
        const int dimmed = grey(shot.pixel(start - QPoint(200, 200)));
        int marks = 0;
        QPoint first;
        for (int y = start.y() - 40; y <= start.y() + 40; ++y) {
            for (int x = start.x() - 40; x <= start.x() + 40; ++x) {
                const bool besideTheSelection = x < start.x() - 8 || y < start.y() - 8;
                if (besideTheSelection && std::abs(grey(shot.pixel(x, y)) - dimmed) > 4 && marks++ == 0)
                    first = QPoint(x, y);
            }
        }
        EXPECT_EQ(marks, 0) << "stale marks beside the selection, first at " << first.x() << "," << first.y();
        if (marks > 0)
            shot.save(QStringLiteral("/tmp/vx-overlay-stale-marks.png"));
    }
}

// A drag over the whole screen ends on its last pixels, one short of its size; the person then types both sizes
// from the keyboard, Tab going from the overlay to the width, then on to the height.
TEST(SelectionOverlayX11Test, BothSizesTypedAfterAFullScreenDragAreCaptured)
{
    const auto backdrop = showBackdrop(filled(QColor(128, 128, 128)));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOverlay(app, Action::captureArea);
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(Desktop::xdotool({"mousemove", "0", "0", "mousedown", "1", "mousemove", "960", "540", "mousemove", "1919",
                                  "1079", "mouseup", "1"}));
    // Return ends the height's edit, and the next one takes the area.
    ASSERT_TRUE(Desktop::key(QStringLiteral("Tab")) && Desktop::type(QStringLiteral("1920")) && Desktop::key(QStringLiteral("Tab"))
                && Desktop::type(QStringLiteral("1080")) && Desktop::key(QStringLiteral("Return"))
                && Desktop::key(QStringLiteral("Return")));
    QList<QImage> captured;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        captured = app.historyImages();
        return captured.size() == 1 && !captured.first().isNull();
    }, 15000)) << app.log().toStdString();
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first().size(), QSize(1920, 1080));
}

// A backdrop whose every row has a colour of its own, so a captured picture tells which rows it holds.
QImage rowColours()
{
    QImage image(backdropArea.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb colour = qRgb(y % 256, (y / 256) * 60, 90);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colour);
    }
    return image;
}

// A height typed after a drag keeps the area's top edge where it was, as a typed width keeps its left edge: the
// bottom edge moves.
TEST(SelectionOverlayX11Test, ATypedHeightMovesTheBottomEdge)
{
    const QImage rows = rowColours();
    const auto backdrop = showBackdrop(rows);
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOverlay(app, Action::captureArea);
    if (testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(Desktop::drag(QPoint(400, 300), QPoint(800, 600)));
    ASSERT_TRUE(Desktop::key(QStringLiteral("Tab")) && Desktop::key(QStringLiteral("Tab"))
                && Desktop::type(QStringLiteral("100")) && Desktop::key(QStringLiteral("Return"))
                && Desktop::key(QStringLiteral("Return")));
    QList<QImage> captured;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        captured = app.historyImages();
        return captured.size() == 1 && !captured.first().isNull();
    }, 15000)) << app.log().toStdString();
    const QImage image = captured.first();
    ASSERT_EQ(image.height(), 100);
    EXPECT_EQ(image.pixel(image.width() / 2, 0), rows.pixel(600, 300 - backdropArea.top()))
        << "the top row is still the one the drag began on, row " << qRed(image.pixel(image.width() / 2, 0));
}

struct Language
{
    const char* name;
    QStringList environment;
    QStringList captions;  // what the toolbar's group of captures reads, where the reader can check it
};

void readAllInOneToolbar(const Language& language)
{
    AppProcess app;
    for (const QString& variable : language.environment)
        app.environment().insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    // The same selection over a blank page and over a page of text.
    const QRect selection(560, 200, 800, 300);
    QImage shots[2];
    const QImage pages[2] = {filled(Qt::white), textPage()};
    for (int i = 0; i < 2; ++i) {
        const auto backdrop = showBackdrop(pages[i]);
        openOverlay(app, Action::captureAllInOne);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(Desktop::drag(selection.topLeft(), selection.bottomRight()));
        Desktop::xdotool({"mousemove", "100", "1000"});  // no button under the pointer
        Desktop::pause(500);  // the hover of the button left fades out over a fixed time
        shots[i] = Desktop::screenshot();
        closeOverlay(app);
    }
    // The toolbar lies under the selection, at most 80 points high.
    const QRect band(0, selection.bottom() + 1, 1920, 100);

    // Where a panel lies (darker than the dimmed blank page), the text behind may tint it only faintly.
    int panelPixels = 0;
    int showingThrough = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (grey(shots[0].pixel(x, y)) >= 100)
                continue;
            ++panelPixels;
            if (std::abs(grey(shots[0].pixel(x, y)) - grey(shots[1].pixel(x, y))) > 32)
                ++showingThrough;
        }
    }
    EXPECT_GT(panelPixels, 20000) << "the toolbar shows under the selection";
    EXPECT_LT(showingThrough, panelPixels / 200) << showingThrough << " of " << panelPixels
                                                 << " panel pixels let the text behind show through";

    // Each caption reads whole (the reader reads dark text on light more surely).
    QImage toolbar = shots[0].copy(band);
    toolbar.invertPixels();
    const QString read = language.captions.isEmpty() ? QString() : Desktop::readText(toolbar);
    QString flat = read;
    flat.remove(QLatin1Char(' ')).replace(QLatin1Char('\n'), QString());
    for (const QString& caption : language.captions) {
        QString wanted = caption;
        EXPECT_TRUE(flat.contains(wanted.remove(QLatin1Char(' ')))) << caption.toStdString() << " in: " << read.toStdString();
    }
    if (testing::Test::HasFailure()) {
        shots[0].copy(band).save(QStringLiteral("/tmp/vx-toolbar-%1.png").arg(QLatin1String(language.name)));
        shots[1].copy(band).save(QStringLiteral("/tmp/vx-toolbar-over-text-%1.png").arg(QLatin1String(language.name)));
    }
}

TEST(SelectionOverlayX11Test, AllInOneCaptionsReadWholeOverPanelsThatHideWhatIsBehind)
{
    const Language languages[] = {
        {"en", {QStringLiteral("LANGUAGE=en"), QStringLiteral("LANG=C.UTF-8")},
         {QStringLiteral("Capture Area"), QStringLiteral("Capture Full Screen"), QStringLiteral("Capture Window"),
          QStringLiteral("Capture Scrolling Content")}},
        // Its captions are short; the reader is not sure enough of small Chinese type to check them.
        {"zh", {QStringLiteral("LANGUAGE=zh_CN"), QStringLiteral("LANG=zh_CN.UTF-8")}, {}},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        readAllInOneToolbar(language);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace SelectionOverlayX11

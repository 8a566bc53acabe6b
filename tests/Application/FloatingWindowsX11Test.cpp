// Pins and Quick Access thumbnails as a person meets them on a desktop without a compositor: their edge, the
// tooltips of the thumbnail's buttons, and the alerts and result windows that must come above them.
#include "support/AppProcess.h"
#include "support/HistoryCards.h"
#include "support/QuickAccessWindows.h"
#include "support/X11PatternWindow.h"

#include "Platform/X11/XcbConnection.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace FloatingWindowsX11 {

using QuickAccessWindows::isThumbnail;

const QRgb desktopColour = qRgb(255, 0, 255);

bool isPin(const X11Window& window)
{
    return !window.overrideRedirect && !isThumbnail(window) && window.geometry.width() > 400;
}

// Tray > Capture Full Screen; the new thumbnail's frame (fails the test when none shows).
QRect captureToThumbnail(AppProcess& app)
{
    return QuickAccessWindows::thumbnailShownBy(
        app, [&] { return app.chooseTrayRow(StatusMenuLayout::Action::captureFullScreen); }, 10000);
}

// Moves the pointer over the thumbnail so its buttons fade in, then clicks `at`.
void clickThumbnailButton(const QRect& thumbnail, const QPoint& at)
{
    ASSERT_TRUE(Desktop::hover(thumbnail)) << "the buttons fade in under the pointer";
    Desktop::click(at);
}

// The windows as the window manager stacks them, bottom first.
QList<uint32_t> stackingOrder()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    QList<uint32_t> order;
    if (!connection)
        return order;
    xcb_connection_t* c = connection->get();
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection->root(), connection->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW,
                            0, 4096),
        nullptr);
    if (list) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        for (int i = 0; i < xcb_get_property_value_length(list) / 4; ++i)
            order << windows[i];
    }
    std::free(list);
    return order;
}

bool stackedAbove(uint32_t upper, uint32_t lower)
{
    const QList<uint32_t> order = stackingOrder();
    return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
}

// Opens a green picture in the editor through a link; the editor's window (fails the test when none opens).
std::optional<X11Window> openEditor(AppProcess& app)
{
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("green.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(qRgb(0, 160, 0));
    EXPECT_TRUE(picture.save(path));
    AppProcess launcher(app.home());
    EXPECT_TRUE(launcher.launch({QStringLiteral("vellumix://open-annotate?filepath=") + path}) && launcher.waitForExit());
    const std::optional<X11Window> editor = app.waitForWindowTitled(QStringLiteral("Annotate Screenshot"));
    EXPECT_TRUE(editor) << app.log().toStdString();
    return editor;
}

QString textShownIn(const QRect& area)
{
    return Desktop::readText(Desktop::screenshot().copy(area));
}

bool near(QRgb pixel, QRgb colour, int tolerance = 24)
{
    return qAbs(qRed(pixel) - qRed(colour)) <= tolerance && qAbs(qGreen(pixel) - qGreen(colour)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// Across the middle of a window's left and top edges: the desktop just outside, a grey line on the edge, the
// picture (of the same desktop) just inside.
// Once the pointer has left a window and the window is marked as a floating overlay (a moment after it shows): its
// hover layer has faded out and the outline is drawn, on the left edge and just inside it.
bool settledWithOutline(const QRect& frame)
{
    return Desktop::waitUntil([&] {
        const QImage screen = Desktop::screenshot();
        const int y = frame.center().y();
        return near(screen.pixel(frame.left(), y), qRgb(128, 128, 128)) && near(screen.pixel(frame.left() + 3, y), desktopColour);
    });
}

void expectOutlined(const QRect& frame, const char* what)
{
    const QImage screen = Desktop::screenshot();
    const QRgb grey = qRgb(128, 128, 128);
    const int y = frame.center().y();
    const int x = frame.center().x();
    EXPECT_TRUE(near(screen.pixel(frame.left() - 1, y), desktopColour)) << what << ": the desktop outside";
    EXPECT_TRUE(near(screen.pixel(frame.left(), y), grey)) << what << ": a grey outline on the left edge, not "
                                                         << QColor(screen.pixel(frame.left(), y)).name().toStdString();
    EXPECT_TRUE(near(screen.pixel(frame.left() + 3, y), desktopColour)) << what << ": the picture inside";
    EXPECT_TRUE(near(screen.pixel(x, frame.top()), grey)) << what << ": a grey outline on the top edge";
    EXPECT_TRUE(near(screen.pixel(frame.right(), y), grey)) << what << ": and on the right edge";
    EXPECT_TRUE(near(screen.pixel(x, frame.bottom()), grey)) << what << ": and on the bottom edge";
}

TEST(FloatingWindowsX11Test, WithoutACompositorThumbnailsAndPinsHaveAnOutlineAndTheButtonsTooltips)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QRect thumbnail = captureToThumbnail(app);
    ASSERT_TRUE(thumbnail.isValid());
    Desktop::xdotool({"mousemove", "10", "500"});
    EXPECT_TRUE(settledWithOutline(thumbnail));
    expectOutlined(thumbnail, "the thumbnail");

    // The icon-only buttons say what they do, although the thumbnail never takes the focus.
    const QPoint pinButton(thumbnail.right() - 22, thumbnail.top() + 22);
    ASSERT_TRUE(Desktop::hover(thumbnail)) << "the buttons fade in under the pointer";
    Desktop::xdotool({"mousemove", QString::number(pinButton.x()), QString::number(pinButton.y())});
    QList<X11Window> tips;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        tips = app.windows([](const X11Window& w) { return w.overrideRedirect && w.geometry.height() < 60; });
        return !tips.isEmpty();
    }, 5000)) << "a tooltip shows over the Pin button";
    if (!tips.isEmpty()) {
        QString tip;  // read once the tooltip is painted: it is mapped before it is drawn
        EXPECT_TRUE(Desktop::waitUntil([&] {
            tip = textShownIn(tips.first().geometry.adjusted(-2, -2, 2, 2));
            return tip.contains(QStringLiteral("Pin"));
        })) << "the tooltip says: " << tip.toStdString();
    }

    Desktop::click(pinButton);
    QList<X11Window> pins;
    ASSERT_TRUE(Desktop::waitUntil([&] { return !(pins = app.windows(isPin)).isEmpty(); })) << "a pin opens";
    Desktop::xdotool({"mousemove", "10", "500"});
    EXPECT_TRUE(settledWithOutline(pins.first().geometry));
    expectOutlined(pins.first().geometry, "the pin");
}

TEST(FloatingWindowsX11Test, WhereACompositorRunsItsShadowsAreLeftToIt)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    // This process takes the compositing manager's selection, as a compositor does when it starts.
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    ASSERT_TRUE(connection);
    xcb_connection_t* c = connection->get();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, connection->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, owner, connection->atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);

    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QRect thumbnail = captureToThumbnail(app);
    ASSERT_TRUE(thumbnail.isValid());
    Desktop::xdotool({"mousemove", "10", "500"});
    Desktop::pause(800);  // the hover layer's fade-out, an animation of fixed length
    const QImage screen = Desktop::screenshot();
    EXPECT_TRUE(near(screen.pixel(thumbnail.left(), thumbnail.center().y()), desktopColour))
        << "no outline of our own: " << QColor(screen.pixel(thumbnail.left(), thumbnail.center().y())).name().toStdString();
    xcb_destroy_window(c, owner);
    xcb_flush(c);
}

TEST(FloatingWindowsX11Test, PinFailedAndTheRecognisedTextComeAboveAPin)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // A pin in the middle of the screen, where alerts and the text window open too.
    QuickAccessWindows::pinFullScreenCapture(app);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const QList<X11Window> pins = app.windows(isPin);
    ASSERT_EQ(pins.size(), 1);
    const QRect pin = pins.first().geometry;

    // The pins' image folder becomes a file: the next pin cannot be stored.
    QDir store(QDir(app.dataDir()).filePath(QStringLiteral("Pins")));
    ASSERT_TRUE(store.rename(QStringLiteral("images"), QStringLiteral("images-aside")));
    QFile blocker(store.filePath(QStringLiteral("images")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QRect thumbnail = captureToThumbnail(app);
    ASSERT_TRUE(thumbnail.isValid());
    clickThumbnailButton(thumbnail, QPoint(thumbnail.right() - 22, thumbnail.top() + 22));
    const std::optional<X11Window> alert = app.waitForWindowTitled(QStringLiteral("Pin failed"));
    ASSERT_TRUE(alert) << "the failed pin is reported";
    ASSERT_TRUE(pin.intersects(alert->geometry)) << "the alert opens where the pin is";
    EXPECT_TRUE(Desktop::waitUntil([&] { return textShownIn(alert->geometry).contains(QStringLiteral("Pin failed")); }))
        << "the alert shows above the pin";

    // A click on the pin (the window manager raises it) leaves the alert in front, still waiting for an answer.
    Desktop::click(pin.topLeft() + QPoint(40, 40));
    Desktop::pause(800);  // long enough for the window manager to have raised the pin, were it to stay so
    EXPECT_TRUE(textShownIn(alert->geometry).contains(QStringLiteral("Pin failed"))) << "the alert stays above the pin";
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return app.windows([](const X11Window& w) { return w.title == QStringLiteral("Pin failed"); }).isEmpty();
    })) << "the alert takes the keyboard's answer";

    // Text recognition from a thumbnail: its window opens above the pin.
    const QRect second = captureToThumbnail(app);
    ASSERT_TRUE(second.isValid());
    clickThumbnailButton(second, QPoint(second.right() - 22, second.bottom() - 22));
    const std::optional<X11Window> result = app.waitForWindowTitled(QStringLiteral("OCR Result"), 30000);
    ASSERT_TRUE(result) << "the recognised text's window opens";
    ASSERT_TRUE(pin.intersects(result->geometry));
    EXPECT_TRUE(Desktop::waitUntil([&] { return textShownIn(result->geometry).contains(QStringLiteral("Recognized Text")); }))
        << "it shows above the pin";
}

// The editor opens above a pin, which stays above other windows: the pin hides nothing of the picture.
TEST(FloatingWindowsX11Test, TheEditorComesAboveAPin)
{
    ASSERT_NO_FATAL_FAILURE(HistoryCards::paintDesktop(desktopColour));
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    QuickAccessWindows::pinFullScreenCapture(app);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const QList<X11Window> pins = app.windows(isPin);
    ASSERT_EQ(pins.size(), 1);
    const QRect pin = pins.first().geometry;

    // A green picture opened in the editor by a link: where the pin (a magenta desktop) showed above the editor,
    // magenta would be seen inside the editor.
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("green.png"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(qRgb(0, 160, 0));
    ASSERT_TRUE(picture.save(path));
    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://open-annotate?filepath=") + path}) && launcher.waitForExit());
    const std::optional<X11Window> editor = app.waitForWindowTitled(QStringLiteral("Annotate Screenshot"));
    ASSERT_TRUE(editor) << app.log().toStdString();
    const QRect shared = pin & editor->geometry;
    ASSERT_FALSE(shared.isEmpty()) << "both open in the middle of the screen";
    int magenta = 0;
    Desktop::waitUntil([&] {
        const QImage screen = Desktop::screenshot();
        magenta = 0;
        for (int y = shared.top(); y <= shared.bottom(); y += 2) {
            for (int x = shared.left(); x <= shared.right(); x += 2)
                magenta += near(screen.pixel(x, y), desktopColour);
        }
        return magenta == 0;
    }, 5000);
    EXPECT_EQ(magenta, 0) << "the pin shows above the editor";
}

// The editor stays above our overlays while it is in use, but a window the person opens after it comes in front
// of it: one of ours from the tray, or another program's.
TEST(FloatingWindowsX11Test, AWindowOpenedAfterTheEditorComesInFrontOfIt)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<X11Window> editor = openEditor(app);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(Desktop::waitUntilFocused(editor->id));

    ASSERT_TRUE(app.chooseTrayRow(StatusMenuLayout::Action::openHistory));
    const std::optional<X11Window> history = app.waitForWindowTitled(QStringLiteral("Capture History"));
    ASSERT_TRUE(history);
    ASSERT_TRUE(editor->geometry.intersects(history->geometry)) << "both open in the middle of the screen";
    EXPECT_TRUE(Desktop::waitUntilFocused(history->id)) << "the history takes the keyboard";
    EXPECT_TRUE(Desktop::waitUntil([&] { return stackedAbove(history->id, editor->id); }, 5000))
        << "the history window shows in front of the editor";

    // Back to the editor with a click: it comes in front again.
    const QRect inEditor = editor->geometry.adjusted(4, 4, -4, -4);
    std::optional<QPoint> uncovered;
    for (const QPoint corner : {inEditor.topLeft(), inEditor.topRight(), inEditor.bottomLeft(), inEditor.bottomRight()}) {
        if (!history->geometry.adjusted(-8, -30, 8, 8).contains(corner))
            uncovered = corner;
    }
    ASSERT_TRUE(uncovered) << "a corner of the editor shows beside the history";
    Desktop::click(*uncovered);
    EXPECT_TRUE(Desktop::waitUntil([&] { return stackedAbove(editor->id, history->id); }, 5000))
        << "a click brings the editor back to the front";

    // Another program's window opened over it shows in front, pixel for pixel.
    X11PatternWindow::Options options;
    options.geometry = QRect(editor->geometry.center() - QPoint(150, 100), QSize(300, 200));
    options.title = QStringLiteral("Another program");
    X11PatternWindow other(options);
    ASSERT_TRUE(Desktop::waitUntil([&] { return X11Windows::refreshed(other.id()).viewable; }));
    // The person turns to it, as with its taskbar button.
    ASSERT_TRUE(Desktop::xdotool({"windowactivate", QString::number(other.id())}));
    EXPECT_TRUE(Desktop::waitUntilFocused(other.id()));
    const QRect shown = other.rootGeometry();
    EXPECT_TRUE(Desktop::waitUntil([&] { return Desktop::screenshot(shown).convertToFormat(QImage::Format_RGB32)
                                                 == other.pattern().convertToFormat(QImage::Format_RGB32); }, 5000))
        << "the other program's window shows in front of the editor";
}

}  // namespace FloatingWindowsX11

// The application in a Wayland session (sway, the desktop portals), driven from outside as a person would: links
// sent through a second `vellumix`, the pointer through sway's seat and keys through the virtual keyboard; what it
// did is read back from the compositor (grim, its window tree) and from the capture history on disk.
#include "Capture/Overlay/CaptureOverlayStyle.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"
#include "support/StatusNotifierPanel.h"
#include "support/WaylandSession.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using ImageDifference::firstColourDifference;
using WaylandSession::Window;

// A window of the test showing a known pattern over the whole output, so that captures have something to match.
class PatternScreen
{
public:
    PatternScreen()
        : m_pattern(X11PatternWindow::makePattern(QSize(1920, 1080), 7))
    {
        m_label.setWindowTitle(QStringLiteral("vx-pattern"));
        m_label.setPixmap(QPixmap::fromImage(m_pattern));
        m_label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label.setStyleSheet(QStringLiteral("background: #204060"));
        // Tiled, as the only tiled window it fills the output; not full screen, since sway gives a window mapped
        // over a full-screen one no keyboard focus.
        m_label.show();
    }
    // Until the output shows the whole pattern and nothing else: painted, and no window of an earlier test (a
    // thumbnail, a notice) still over it.
    bool waitUntilShown() const
    {
        return WaylandSession::waitForWindow([](const Window& window) {
                   return window.title == QLatin1String("vx-pattern") && window.rect == QRect(0, 0, 1920, 1080);
               }).has_value()
            && Desktop::waitUntil([&] { return isOnScreen(WaylandSession::screenshot()); }, 20000);
    }
    bool isOnScreen(const QImage& screen) const { return firstColourDifference(screen, m_pattern).isEmpty(); }

private:
    QImage m_pattern;
    QLabel m_label;
};

// The largest difference of one colour channel between two images of one size (255 when the sizes differ).
int largestChannelDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return largest;
}

class ApplicationModeWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    }

    // Started as a person starts it, on a desktop with a panel for its icon: no notice of a missing tray comes up
    // in the middle of a test (it would take the keyboard focus).
    bool startApp()
    {
        return m_panel.isRegistered() && app.launch()
            && Desktop::waitUntil([&] { return app.ownsInstanceName() && !m_panel.items().isEmpty(); }, 15000);
    }
    // A link as a desktop's shortcut or a browser sends it: a second `vellumix` hands it to the running one.
    bool sendLink(const QString& link)
    {
        return ProcessRunner::runVellumix({link}, app.environment()).exitCode == 0;
    }
    bool waitForHistory(qsizetype count) const
    {
        return Desktop::waitUntil([&] {
            const QList<QImage> images = app.historyImages();
            return images.size() == count
                && std::all_of(images.begin(), images.end(), [](const QImage& image) { return !image.isNull(); });
        }, 20000);
    }
    QList<Window> appWindows() const { return WaylandSession::windows(app.pid()); }

    static void save(const QImage& image, const QString& name)
    {
        const QString folder = qEnvironmentVariable("VX_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    StatusNotifierPanel m_panel;
    AppProcess app;
};

}  // namespace

// sway's seat commands cannot drag (a pointer moved while a button is down reaches no window), so the area is
// given by the link here; the overlay itself is checked for what it shows and for Escape.
TEST_F(ApplicationModeWaylandTest, TheAreaOverlayShowsThePortalsImageAndAreasKeepExactlyTheChosenPixels)
{
    PatternScreen pattern;
    ASSERT_TRUE(pattern.waitUntilShown());
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    Desktop::pause(2500);  // the overlay made ready a moment after the start, as for a person
    const QImage shown = WaylandSession::screenshot();

    // The overlay covers the output with the image the portal returned; Escape leaves nothing behind.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-area")));
    ASSERT_TRUE(WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.fullscreen && window.rect.size() == QSize(1920, 1080);
    }, 15000)) << app.log().toStdString();
    // Painted: the corner away from the hint is dimmed.
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return WaylandSession::screenshot().copy(0, 0, 600, 300) != shown.copy(0, 0, 600, 300);
    })) << "the overlay is painted";
    const QImage overlay = WaylandSession::screenshot();
    save(overlay, QStringLiteral("wayland-area-overlay"));
    // Away from the hint, the screen as it was under the overlay's dimming (blending may round either way).
    QImage dimmed = shown.copy(0, 0, 600, 300).convertToFormat(QImage::Format_RGB32);
    QPainter(&dimmed).fillRect(dimmed.rect(), CaptureOverlayStyle::outerMaskColor());
    EXPECT_LE(largestChannelDifference(overlay.copy(0, 0, 600, 300), dimmed), 2) << "the overlay's backdrop";
    ASSERT_TRUE(WaylandSession::key(QStringLiteral("Escape")));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        const QList<Window> windows = appWindows();
        return std::none_of(windows.begin(), windows.end(), [](const Window& window) { return window.fullscreen; });
    })) << "the overlay is gone";
    Desktop::pause(500);  // a while in which a capture, were one kept, would be written
    EXPECT_TRUE(app.historyImages().isEmpty()) << "nothing kept";

    // No display named: the session does not say where the pointer is, so the main display.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-area?x=300&y=200&width=400&height=300")));
    ASSERT_TRUE(waitForHistory(1)) << app.log().toStdString();
    QString difference = firstColourDifference(app.historyImages().last(), shown.copy(300, 200, 400, 300));
    EXPECT_TRUE(difference.isEmpty()) << "area: " << difference.toStdString();

    // The same area again.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-previous-area")));
    ASSERT_TRUE(waitForHistory(2)) << app.log().toStdString();
    difference = firstColourDifference(app.historyImages().last(), shown.copy(300, 200, 400, 300));
    EXPECT_TRUE(difference.isEmpty()) << "previous area: " << difference.toStdString();

    // After a second's countdown, whose window is not in the picture.
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://self-timer?x=100&y=600&width=500&height=300&seconds=1")));
    ASSERT_TRUE(waitForHistory(3)) << app.log().toStdString();
    difference = firstColourDifference(app.historyImages().last(), shown.copy(100, 600, 500, 300));
    EXPECT_TRUE(difference.isEmpty()) << "self timer: " << difference.toStdString();
}

TEST_F(ApplicationModeWaylandTest, TheFullScreenLinkKeepsWhatTheScreenShowsInTheHistory)
{
    PatternScreen pattern;
    ASSERT_TRUE(pattern.waitUntilShown());
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    // Once started, the application leaves the pattern alone on the screen.
    QImage shown;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        shown = WaylandSession::screenshot();
        return pattern.isOnScreen(shown);
    })) << "the screen shows only the pattern";
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(waitForHistory(1)) << app.log().toStdString();
    const QImage kept = app.historyImages().first();
    const QString difference = firstColourDifference(kept, shown);
    if (!difference.isEmpty()) {
        save(shown, QStringLiteral("wayland-fullscreen-shown"));
        save(kept, QStringLiteral("wayland-fullscreen-kept"));
    }
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();

    // The thumbnail floats over the pattern rather than taking a tile of the screen from it.
    const std::optional<Window> thumbnail = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.floating;
    });
    save(WaylandSession::screenshot(), QStringLiteral("wayland-fullscreen-thumbnail"));
    ASSERT_TRUE(thumbnail.has_value()) << "windows of the app: " << appWindows().size();
    EXPECT_LT(thumbnail->rect.width(), 600);

    // Captured again with the thumbnail on screen: the picture is the pattern alone, and the thumbnail comes back.
    ASSERT_TRUE(Desktop::waitUntil([&] { return !pattern.isOnScreen(WaylandSession::screenshot()); }))
        << "the thumbnail shows";
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-fullscreen")));
    ASSERT_TRUE(waitForHistory(2)) << app.log().toStdString();
    const QImage again = app.historyImages().last();
    const QString overThumbnail = firstColourDifference(again, shown);
    if (!overThumbnail.isEmpty())
        save(again, QStringLiteral("wayland-fullscreen-over-thumbnail"));
    EXPECT_TRUE(overThumbnail.isEmpty()) << "the thumbnail is in the picture: " << overThumbnail.toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return !pattern.isOnScreen(WaylandSession::screenshot()); }))
        << "the thumbnail is back";
}

TEST_F(ApplicationModeWaylandTest, CapturingAWindowSaysOnScreenWhyItCannotAndKeepsNothing)
{
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://capture-window")));
    const std::optional<Window> alert = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("Vellumix");
    });
    ASSERT_TRUE(alert.has_value()) << app.log().toStdString();
    QImage screen;
    QString text;  // read once the alert is painted
    Desktop::waitUntil([&] {
        screen = WaylandSession::screenshot();
        text = Desktop::readText(screen.copy(alert->rect)).simplified();
        return text.contains(QStringLiteral("cannot be captured on its own"));
    });
    save(screen, QStringLiteral("wayland-window-capture"));
    EXPECT_TRUE(text.contains(QStringLiteral("cannot be captured on its own"))) << text.toStdString();
    EXPECT_TRUE(app.historyImages().isEmpty()) << "nothing is kept";
}

TEST_F(ApplicationModeWaylandTest, WithoutTheShortcutsPortalTheShortcutsPaneGivesTheCommandsToBind)
{
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://open-settings?tab=shortcuts")));
    const std::optional<Window> settings = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("Settings");
    });
    ASSERT_TRUE(settings.has_value()) << app.log().toStdString();
    // The pane learns that the desktop has no shortcuts portal from the bus: read it until it says so. Read as a
    // screen reader does: its explanation is small grey text, which recognising the screen's pixels sometimes
    // misses whole on a busy machine.
    QString said;
    Desktop::waitUntil([&] {
        said = AccessibleWindows::texts(app.pid(), QStringLiteral("Settings")).join(QLatin1Char(' '));
        return said.contains(QStringLiteral("in your desktop's own keyboard settings"));
    }, 20000);
    save(WaylandSession::screenshot(), QStringLiteral("wayland-shortcuts-pane"));
    EXPECT_TRUE(said.contains(QStringLiteral("in your desktop's own keyboard settings"))) << said.toStdString();
    for (const char* command : {"vellumix 'vellumix://capture-area'", "vellumix 'vellumix://all-in-one'",
                                "vellumix 'vellumix://record-screen'"})
        EXPECT_TRUE(said.contains(QLatin1String(command))) << command << "\n" << said.toStdString();
}

TEST_F(ApplicationModeWaylandTest, APinFloatsAtTheImagesSizeRatherThanTakingATile)
{
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    const QString path = QDir(app.homePath()).filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(image.save(path));
    ASSERT_TRUE(sendLink(QStringLiteral("vellumix://pin?filepath=") + path));
    const std::optional<Window> pin = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.rect.size() == QSize(400, 300);
    });
    ASSERT_TRUE(pin.has_value()) << app.log().toStdString();
    EXPECT_TRUE(pin->floating);
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return WaylandSession::screenshot().pixelColor(pin->rect.center()) == QColor(200, 40, 40);
    })) << "the pin shows its image";
    save(WaylandSession::screenshot(), QStringLiteral("wayland-pin"));
}

// A first recording under mutter by a person who never shared the screen before: the desktop shows its screen
// chooser before the recording can start, and the application says meanwhile what it waits for. Nobody answers the
// chooser here. The pointer goes through mutter's own remote-desktop session, the buttons through the accessibility
// bus, which also names each window by its title.
#include "Capture/DesktopAnswerWait.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/MutterAreaOverlay.h"
#include "support/MutterRemoteInput.h"
#include "support/SessionScreen.h"
#include "support/WaylandTrayApp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace RecordingShareChooserGnomeWayland {

const QColor windowColour(32, 128, 192);

class ColourWindow : public QWidget
{
public:
    ColourWindow() { setMouseTracking(true); }
    // Where the pointer was last seen over the window, in its own points.
    QPoint pointer() const { return m_pointer; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), windowColour); }
    void mouseMoveEvent(QMouseEvent* event) override { m_pointer = event->position().toPoint(); }

private:
    QPoint m_pointer;
};

bool near(const QColor& seen, const QColor& wanted)
{
    return seen.isValid() && std::abs(seen.red() - wanted.red()) < 24
           && std::abs(seen.green() - wanted.green()) < 24 && std::abs(seen.blue() - wanted.blue()) < 24;
}

TEST(RecordingShareChooserGnomeWaylandTest, TheNoticeSaysWhatTheRecordingWaitsForWhileTheChooserIsOpen)
{
    ColourWindow window;
    window.setWindowTitle(QStringLiteral("vx-colour"));
    window.showFullScreen();
    SessionScreen screen;
    const QPoint probe(900, 500);
    ASSERT_TRUE(Desktop::waitUntil([&] { return near(screen.colourAt(probe), windowColour); }, 15000));

    // No grant remembered in the application's settings: its first share asks.
    WaylandTrayApp session(WaylandTrayApp::SharingGrant::notYetGiven);
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    const QRect drag(600, 330, 720, 420);
    // Moved until it arrives (mutter drops a motion that comes just as its remote session starts).
    ASSERT_TRUE(Desktop::waitUntil([&] { return input.moveTo(drag.topLeft()) && window.pointer() == drag.topLeft(); },
                                   15000));

    // What the screen shows before the overlay, to see it through the overlay.
    const QImage before = screen.grab(screen.rect());
    ASSERT_TRUE(session.openLink(QStringLiteral("vellumix://record-screen")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return MutterAreaOverlay::dimsTheScreen(screen, before, probe);
    }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(MutterAreaOverlay::drag(input, screen, before, drag.topLeft(), drag.bottomRight()));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Record")); }, 15000))
        << app.log().toStdString();

    const QString notice = DesktopAnswerWait::message();
    EXPECT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), notice); }, 20000))
        << app.log().toStdString();
    EXPECT_FALSE(AccessibleWindows::shows(app.pid(), QStringLiteral("Stop"))) << "nothing records before the answer";
    EXPECT_TRUE(app.terminate());
}

}  // namespace RecordingShareChooserGnomeWayland

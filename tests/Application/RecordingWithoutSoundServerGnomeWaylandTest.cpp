// A recording with the microphone switched on where no sound server runs, under mutter: the application says there
// is no sound server before it records, and the recording (with its Stop) begins once that message is answered, so
// the message is never in the movie. Driven as a person does: the record-screen link, an area dragged with mutter's
// own pointer, the Microphone and Record buttons and the alert through the accessibility bus.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/MutterAreaOverlay.h"
#include "support/MutterRemoteInput.h"
#include "support/PrivateSoundServer.h"
#include "support/SessionScreen.h"
#include "support/WaylandTrayApp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace RecordingWithoutSoundServerGnomeWayland {

const QColor backdrop(40, 150, 90);

class PointerWatchingWindow : public QWidget
{
public:
    PointerWatchingWindow() { setMouseTracking(true); }
    QPoint pointer() const { return m_pointer; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override { m_pointer = event->position().toPoint(); }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), backdrop); }

private:
    QPoint m_pointer;
};

bool near(const QColor& seen, const QColor& wanted)
{
    return seen.isValid() && std::abs(seen.red() - wanted.red()) < 8 && std::abs(seen.green() - wanted.green()) < 8
           && std::abs(seen.blue() - wanted.blue()) < 8;
}

TEST(RecordingWithoutSoundServerGnomeWaylandTest, TheRecordingBeginsOnceTheMessageIsAnswered)
{
    PointerWatchingWindow window;
    window.setWindowTitle(QStringLiteral("vx-backdrop"));
    window.showFullScreen();
    SessionScreen screen;
    const QPoint probe(900, 500);
    ASSERT_TRUE(Desktop::waitUntil([&] { return near(screen.colourAt(probe), backdrop); }, 15000));

    QTemporaryDir nowhere;
    WaylandTrayApp session;
    AppProcess& app = session.process();
    app.environment().insert(QStringLiteral("PULSE_SERVER"), PrivateSoundServer::unreachableAddress(nowhere));
    ASSERT_TRUE(session.launch());
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    const QRect drag(600, 330, 640, 360);
    ASSERT_TRUE(Desktop::waitUntil([&] { return input.moveTo(drag.topLeft()) && window.pointer() == drag.topLeft(); },
                                   15000));

    // What the screen shows before the overlay, to see it through the overlay.
    const QImage before = screen.grab(screen.rect());
    ASSERT_TRUE(session.openLink(QStringLiteral("vellumix://record-screen")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return MutterAreaOverlay::dimsTheScreen(screen, before, probe);
    }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(MutterAreaOverlay::drag(input, screen, before, drag.topLeft(), drag.bottomRight()));
    ASSERT_TRUE(input.moveTo(QPoint(1800, 1000)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Microphone")); },
                                   15000)) << app.log().toStdString();
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Record")));

    const auto messageUp = [&] { return !AccessibleWindows::texts(app.pid(), QStringLiteral("No Sound Server")).isEmpty(); };
    ASSERT_TRUE(Desktop::waitUntil(messageUp, 30000)) << app.log().toStdString();
    EXPECT_FALSE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Stop")); }, 3000))
        << "the recording waits for the answer\n" << app.log().toStdString();

    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("OK")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Stop")); }, 30000))
        << app.log().toStdString();
    EXPECT_TRUE(app.terminate());
}

}  // namespace RecordingWithoutSoundServerGnomeWayland

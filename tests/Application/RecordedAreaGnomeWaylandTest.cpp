// A recording under mutter, as a person makes one: the record-screen link, the area dragged out over another
// program's window, Record, a while of recording, then Stop. mutter puts a program's new windows where its own
// rules say and shapes only their input with a mask, so the recording's outline and panel must keep off the area and
// stay clear where they draw nothing: the movie shows the window under the area and nothing of ours. The pointer
// goes through mutter's own remote-desktop session, the buttons through the accessibility bus; the screen is read
// through the ScreenCast stream with the session's remembered grant.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/MovieProbe.h"
#include "support/MutterAreaOverlay.h"
#include "support/MutterRemoteInput.h"
#include "support/SessionScreen.h"
#include "support/WaylandTrayApp.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace RecordedAreaGnomeWayland {

// Large blocks of saturated colours, none of them grey, which the movie's compression keeps apart.
constexpr int blockSize = 120;

QColor blockColour(int column, int row)
{
    return QColor::fromHsv((column * 47 + row * 101) % 360, 255, 200 + (column + row) % 3 * 25);
}

QColor patternAt(QPoint point)
{
    return blockColour(point.x() / blockSize, point.y() / blockSize);
}

class BlockPattern : public QWidget
{
public:
    BlockPattern() { setMouseTracking(true); }
    // Where the pointer was last seen over the window, in its own points.
    QPoint pointer() const { return m_pointer; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override { m_pointer = event->position().toPoint(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += blockSize) {
            for (int x = 0; x < width(); x += blockSize)
                painter.fillRect(x, y, blockSize, blockSize, patternAt(QPoint(x, y)));
        }
    }

private:
    QPoint m_pointer;
};

bool near(const QColor& seen, const QColor& wanted, int tolerance = 40)
{
    return seen.isValid() && std::abs(seen.red() - wanted.red()) < tolerance
           && std::abs(seen.green() - wanted.green()) < tolerance && std::abs(seen.blue() - wanted.blue()) < tolerance;
}

// Points of `area` (screen pixels) away from the blocks' edges, where the movie must show the block's colour.
QList<QPoint> blockInteriors(const QRect& area)
{
    QList<QPoint> points;
    for (int y = area.top() + 4; y < area.bottom() - 4; y += 10) {
        for (int x = area.left() + 4; x < area.right() - 4; x += 10) {
            const int inX = x % blockSize;
            const int inY = y % blockSize;
            if (inX > 12 && inX < blockSize - 12 && inY > 12 && inY < blockSize - 12)
                points << QPoint(x, y);
        }
    }
    return points;
}

// The selection the overlay shows around `inside`: the run of pixels that show what `before` showed, clear, where
// the rest is dimmed.
QRect selectedPart(const QImage& overlay, const QImage& before, QPoint inside)
{
    const auto clear = [&](int x, int y) { return near(overlay.pixelColor(x, y), before.pixelColor(x, y), 8); };
    int left = inside.x(), right = inside.x(), top = inside.y(), bottom = inside.y();
    while (left > 0 && clear(left - 1, inside.y()))
        --left;
    while (right + 1 < overlay.width() && clear(right + 1, inside.y()))
        ++right;
    while (top > 0 && clear(inside.x(), top - 1))
        --top;
    while (bottom + 1 < overlay.height() && clear(inside.x(), bottom + 1))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(RecordedAreaGnomeWaylandTest, TheMovieShowsTheWindowUnderTheAreaAndNothingOfOurs)
{
    ASSERT_TRUE(MovieProbe::isInstalled());
    BlockPattern pattern;
    pattern.setWindowTitle(QStringLiteral("vx-blocks"));
    pattern.showFullScreen();
    SessionScreen screen;
    const QPoint probe(900, 500);
    ASSERT_TRUE(Desktop::waitUntil([&] { return near(screen.colourAt(probe), patternAt(probe), 8); }, 15000));

    WaylandTrayApp session;
    AppProcess& app = session.process();
    ASSERT_TRUE(session.launch());
    MutterRemoteInput input;
    ASSERT_TRUE(input.isReady());
    // Away from the top-left corner, where mutter puts a new window of its own choosing.
    const QRect drag(600, 330, 720, 420);
    // The pointer where the drag begins before the overlay comes up under it; moved until it arrives (mutter drops
    // a motion that comes just as its remote session starts).
    ASSERT_TRUE(Desktop::waitUntil([&] { return input.moveTo(drag.topLeft()) && pattern.pointer() == drag.topLeft(); },
                                   15000));

    // What the screen shows before the overlay, to see it through the overlay.
    const QImage before = screen.grab(screen.rect());
    ASSERT_TRUE(session.openLink(QStringLiteral("vellumix://record-screen")));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return MutterAreaOverlay::dimsTheScreen(screen, before, probe);
    }, 15000)) << app.log().toStdString();
    ASSERT_TRUE(MutterAreaOverlay::drag(input, screen, before, drag.topLeft(), drag.bottomRight() + QPoint(1, 1)));
    const QPoint middle = drag.center();
    // The pointer off the area, so that the movie does not show it.
    ASSERT_TRUE(input.moveTo(QPoint(1800, 1000)));
    // The area as the overlay took it: the part where the window shows through clear, not dimmed.
    const QImage overlay = screen.grab(QRect(0, 0, 1920, 1080));
    const QRect area = selectedPart(overlay, before, middle);
    ASSERT_TRUE(area.contains(middle) && area.width() > 300 && area.height() > 200) << area.x() << "," << area.y();
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::press(app.pid(), QStringLiteral("Record")); }, 15000))
        << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Stop")); }, 30000))
        << app.log().toStdString();
    Desktop::pause(2000);  // the recording's length
    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Stop")));

    QString movie;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const QStringList found = QDir(app.desktopDir()).entryList({QStringLiteral("*.mov")}, QDir::Files);
        movie = found.isEmpty() ? QString() : QDir(app.desktopDir()).filePath(found.first());
        return !movie.isEmpty() && MovieProbe::decodedVideoFrames(movie) > 10;
    }, 30000)) << app.log().toStdString();

    for (const double seconds : {0.5, 1.0, 1.5}) {
        const QImage frame = MovieProbe::frameAt(movie, seconds);
        ASSERT_FALSE(frame.isNull()) << seconds;
        // The movie is the area as dragged, from where the button went down to where it came up.
        EXPECT_EQ(frame.width(), drag.width()) << seconds;
        EXPECT_EQ(frame.height(), drag.height()) << seconds;
        const double scaleX = double(frame.width()) / area.width();
        const double scaleY = double(frame.height()) / area.height();
        int wrong = 0;
        QString first;
        const QList<QPoint> points = blockInteriors(area);
        for (const QPoint& point : points) {
            const QPoint inFrame(int((point.x() - area.left()) * scaleX), int((point.y() - area.top()) * scaleY));
            const QColor seen = frame.pixelColor(inFrame);
            if (!near(seen, patternAt(point))) {
                if (wrong++ == 0)
                    first = QStringLiteral("%1,%2 shows %3 for %4").arg(point.x()).arg(point.y())
                                .arg(seen.name(), patternAt(point).name());
            }
        }
        EXPECT_EQ(wrong, 0) << "at " << seconds << " s, " << wrong << " of " << points.size() << " points; first "
                            << first.toStdString();
    }
    EXPECT_TRUE(app.terminate());
}

}  // namespace RecordedAreaGnomeWayland

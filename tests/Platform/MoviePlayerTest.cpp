// The editor's preview player going from one movie to the next of the same size, as a person who presses Edit on a
// second recording while the editor still shows the first: the picture drawn is never the old movie's, and the new
// movie's comes also when the thread that draws it is too busy to take it the moment it is decoded.
#include "Platform/MediaError.h"
#include "Platform/MoviePlayer.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

// A movie of one colour, a second long, as the recorder writes them (H.264, 4:2:0, in a QuickTime file).
QString plainMovie(const QTemporaryDir& folder, const char* colour)
{
    const QString path = folder.filePath(QStringLiteral("%1.mov").arg(QLatin1String(colour)));
    const int status = QProcess::execute(QStringLiteral("ffmpeg"), {
        "-v", "error", "-f", "lavfi", "-i", QStringLiteral("color=c=%1:s=320x240:r=30:d=1").arg(QLatin1String(colour)),
        "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    return status == 0 ? path : QString();
}

bool centreShows(const QImage& image, const QColor& colour)
{
    const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
        && std::abs(seen.blue() - colour.blue()) < 40;
}

// The player driven as the editor drives it: on each wake-up its news is taken in and the picture drawn into the
// one image the preview keeps.
class PreviewDriver
{
public:
    explicit PreviewDriver(MoviePlayer& player)
        : m_player(player)
    {
        m_image.fill(Qt::black);
        m_player.setWakeUp([this] {
            const std::lock_guard lock(m_mutex);
            m_woken = true;
            m_wake.notify_one();
        });
    }

    ~PreviewDriver() { m_player.setWakeUp({}); }

    void draw()
    {
        m_player.processEvents();
        m_player.renderFrame(m_image);
    }

    // Draws on every wake-up until the picture is of `colour`, for up to ten seconds; false at once when it shows
    // `never` on the way.
    bool drawUntil(const QColor& colour, const QColor& never = {})
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            draw();
            if (never.isValid() && centreShows(m_image, never))
                return false;
            if (centreShows(m_image, colour))
                return true;
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_woken; });
            m_woken = false;
        }
        return false;
    }

    const QImage& image() const { return m_image; }

private:
    MoviePlayer& m_player;
    QImage m_image {480, 360, QImage::Format_RGB32};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

}  // namespace

TEST(MoviePlayerTest, TheNextMovieOfTheSameSizeReplacesThePictureAlsoWhenItIsTakenLate)
{
    if (!MovieProbe::isInstalled())
        GTEST_SKIP() << "the ffmpeg program is needed to write the movies (Debian package ffmpeg)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString red = plainMovie(folder, "red");
    const QString blue = plainMovie(folder, "blue");
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    std::unique_ptr<MoviePlayer> player;
    try {
        player = MoviePlayer::create();
    } catch (const MediaError& error) {
        FAIL() << error.reason().toStdString();
    }
    PreviewDriver preview(*player);

    player->load(red);
    ASSERT_TRUE(preview.drawUntil(QColor(255, 0, 0))) << "the first movie shows";

    // The new editor draws as soon as it is laid out, before the new movie has a picture, and on every wake-up
    // after: never the old movie's picture.
    player->load(blue);
    preview.draw();
    EXPECT_FALSE(centreShows(preview.image(), QColor(255, 0, 0))) << "the old movie's picture in the new editor";
    EXPECT_TRUE(preview.drawUntil(QColor(0, 0, 255), QColor(255, 0, 0)))
        << "the new movie's picture; the centre shows " << qPrintable(preview.image().pixelColor(240, 180).name());

    // The drawing thread is busy for longer than the player waits for its picture to be taken (the rest of the new
    // editor being built on a loaded machine): the new movie's picture comes all the same.
    player->load(red);
    preview.draw();
    QThread::msleep(400);
    EXPECT_TRUE(preview.drawUntil(QColor(255, 0, 0)))
        << "the new movie's picture; the centre shows " << qPrintable(preview.image().pixelColor(240, 180).name());
}

// Pictures read out of movies: the first one (a recording's or an export's poster) and the editor's timeline
// stills, for movies of any size, odd ones and widths whose rows are no whole number of the scaler's blocks.
#include "Platform/MediaError.h"
#include "Platform/MediaModule.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

MediaModule& framesTestMedia()
{
    static MediaModule media;
    return media;
}

// A movie of `size` that is red for its first 0.2 s and blue for the next, in 4:2:0 as recordings are, written
// by the ffmpeg program with a lossless codec that takes odd sizes too.
QString makeMovie(const QTemporaryDir& folder, QSize size)
{
    const QString path = folder.filePath(QStringLiteral("%1x%2.mkv").arg(size.width()).arg(size.height()));
    const QString dimensions = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const auto colour = [&](const char* name) {
        return QStringLiteral("color=c=%1:s=%2:r=30:d=0.2,format=yuv444p").arg(QLatin1String(name), dimensions);
    };
    const int status = QProcess::execute(QStringLiteral("ffmpeg"), {
        "-v", "error", "-f", "lavfi", "-i", colour("red"), "-f", "lavfi", "-i", colour("blue"),
        "-filter_complex", "[0][1]concat=n=2:v=1", "-c:v", "ffv1", "-pix_fmt", "yuv420p", path});
    return status == 0 ? path : QString();
}

bool centreNear(const QImage& image, const QColor& colour)
{
    if (image.isNull())
        return false;
    const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(seen.red() - colour.red()) < 40 && std::abs(seen.green() - colour.green()) < 40
        && std::abs(seen.blue() - colour.blue()) < 40;
}

class MovieFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MovieProbe::isInstalled())
            GTEST_SKIP() << "the ffmpeg program is needed to write the movies (Debian package ffmpeg)";
        ASSERT_TRUE(m_folder.isValid());
    }

    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(MovieFramesTest, PicturesOfEverySizeComeOutWhole)
{
    const QSize sizes[] = {{2, 2}, {541, 471}, {540, 470}, {600, 400}, {602, 402}, {1000, 500}, {1921, 1081},
                           {2, 4}, {360, 640}, {361, 641}, {470, 540}};
    for (const QSize size : sizes) {
        const std::string name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
        const QString movie = makeMovie(m_folder, size);
        ASSERT_FALSE(movie.isEmpty()) << name;

        const QImage first = framesTestMedia().firstVideoFrame(movie);
        EXPECT_EQ(first.size(), size) << name;
        EXPECT_TRUE(centreNear(first, Qt::red)) << name;

        // Stills at the strip's heights, an odd one among them, keep the movie's shape.
        for (const int height : {37, 48}) {
            const QList<QImage> stills = framesTestMedia().videoFrames(movie, {0.05, 0.3}, height);
            ASSERT_EQ(stills.size(), 2) << name;
            const QSize expected(std::max(2, int(std::lround(double(height) * size.width() / size.height()))), height);
            EXPECT_EQ(stills[0].size(), expected) << name << " at " << height;
            EXPECT_TRUE(centreNear(stills[0], Qt::red)) << name << " at " << height;
            EXPECT_TRUE(centreNear(stills[1], Qt::blue)) << name << " at " << height;
        }
    }
}

TEST_F(MovieFramesTest, AFileWithoutPicturesFailsWithAReason)
{
    const QString sound = m_folder.filePath(QStringLiteral("sound.mov"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i",
                                                           "sine=frequency=440:duration=0.5", "-c:a", "aac", sound}), 0);
    for (const QString& path : {sound, m_folder.filePath(QStringLiteral("missing.mov"))}) {
        try {
            framesTestMedia().firstVideoFrame(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const MediaError& error) {
            EXPECT_FALSE(error.reason().isEmpty()) << path.toStdString();
        }
    }
}

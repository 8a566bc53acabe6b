#include "Platform/Snapshot/PortalPictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The launcher's capture module writes the portal's file as it came only where the command line would read the
// same file and write it as it came too; everything else it hands on. A path read differently would write another
// file than the command line; a picture taken as plain that is not would be a different picture.
TEST(PortalPictureFileTest, ReadsOnlyTheURIsTheCommandLineReadsTheSameWay)
{
    const struct
    {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///tmp/out.png", "/tmp/out.png"},
        {"file:///root/Pictures/Screenshot%20from%202026-01-01.png", "/root/Pictures/Screenshot from 2026-01-01.png"},
        {"file:///tmp/%E5%90%8D.png", "/tmp/\xe5\x90\x8d.png"},
        {"file:///tmp/a'b(1)+c=d;e,f@g:h~i.png", "/tmp/a'b(1)+c=d;e,f@g:h~i.png"},
        {"file://localhost/tmp/out.png", std::nullopt},  // a host
        {"file:/tmp/out.png", std::nullopt},
        {"https://example.org/out.png", std::nullopt},
        {"file:///tmp/out.png?x", std::nullopt},
        {"file:///tmp/out.png#x", std::nullopt},
        {"file:///tmp/a b.png", std::nullopt},     // a space QUrl's strict mode refuses
        {"file:///tmp/%zz.png", std::nullopt},     // a broken escape
        {"file:///tmp/a%0Ab.png", std::nullopt},   // a control character
        {"file:///tmp/%FF.png", std::nullopt},     // not UTF-8
        {"file://", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalPictureFile::localPath(c.uri), c.path) << c.uri;
        // Where the module reads a path, the command line reads the same one.
        if (c.path) {
            EXPECT_EQ(QUrl(QString::fromUtf8(c.uri), QUrl::StrictMode).toLocalFile().toStdString(), *c.path) << c.uri;
        }
    }
}

TEST(PortalPictureFileTest, TakesOnlyEightBitRgbPngsAsPlain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char* name;
        QImage::Format format;
        bool plain;
    } cases[] = {
        {"RGB", QImage::Format_RGB32, true},
        {"RGBA", QImage::Format_ARGB32, false},
        {"palette", QImage::Format_Indexed8, false},
        {"grey", QImage::Format_Grayscale8, false},
        {"16-bit", QImage::Format_RGBX64, false},
    };
    for (const auto& c : cases) {
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        ASSERT_TRUE(image.convertToFormat(c.format).save(path)) << c.name;
        const std::optional<std::string> bytes = PortalPictureFile::read(path.toStdString());
        ASSERT_TRUE(bytes) << c.name;
        const std::optional<PortalPictureFile::Size> size = PortalPictureFile::plainRgbPngSize(*bytes);
        EXPECT_EQ(size.has_value(), c.plain) << c.name;
        if (size && c.plain) {
            EXPECT_EQ(size->width, 37);
            EXPECT_EQ(size->height, 21);
        }
    }
    EXPECT_FALSE(PortalPictureFile::plainRgbPngSize("GIF89a plus enough bytes to pass the length check"));
}

TEST(PortalPictureFileTest, ReadsARegularFileAtExactlyThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("shot.png");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("picture");
    written.close();
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.png")).constData(), 0600), 0);
    QFile(dir.filePath("empty.png")).open(QIODevice::WriteOnly);

    EXPECT_EQ(PortalPictureFile::read(file.toStdString()), "picture");
    for (const char* name : {"link.png", "fifo.png", "empty.png", "missing.png", ""})
        EXPECT_FALSE(PortalPictureFile::read(dir.filePath(name).toStdString())) << name;
}

}  // namespace

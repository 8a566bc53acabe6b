/*
 * Saves one small picture as a PNG in several pixel layouts and checks which of the files
 * plainRgbPngSize accepts. Of the layouts tried, only 8-bit RGB without alpha yields a size; the
 * others, and bytes that are no PNG, yield nothing.
 */
#include "Platform/Snapshot/PortalPictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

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
        // The sides differ so that a swapped width and height would show.
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        // Qt's PNG writer picks colour type and bit depth from the image's format, so this
        // conversion decides which kind of PNG is tested.
        ASSERT_TRUE(image.convertToFormat(c.format).save(path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const std::optional<std::string> bytes = file.readAll().toStdString();
        const std::optional<PortalPictureFile::Size> size = PortalPictureFile::plainRgbPngSize(*bytes);
        EXPECT_EQ(size.has_value(), c.plain) << c.name;
        if (size && c.plain) {
            EXPECT_EQ(size->width, 37);
            EXPECT_EQ(size->height, 21);
        }
    }
    EXPECT_FALSE(PortalPictureFile::plainRgbPngSize("GIF89a plus enough bytes to pass the length check"));
}

}  // namespace

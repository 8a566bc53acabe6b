// The uncompressed hand-over file between the screenshot tool and the application: what is written maps back
// pixel for pixel, and anything that is not exactly such a file is refused rather than read past its end.

#include "Platform/Imaging/RawImageFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Colours depend on the position, so shifted or swapped rows and columns show up in a comparison.
// qRgba keeps the low eight bits of each channel: x = 37 gives red 259, stored as 3. Alpha varies
// too, except for RGB32, where it stays at 255.
QImage patternImage(const QSize& size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 3, (x ^ y) & 0xff, format == QImage::Format_RGB32 ? 255 : (x * 11) & 0xff));
    return image.convertToFormat(format);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating matters because the cases reuse one path: bytes left from a longer case would change
// the length under test. The function returns void because ASSERT_TRUE needs that, and a failure
// here leaves only this function, not the calling test.
void overwrite(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

}  // namespace

TEST(RawImageFile, WrittenImagesMapBackPixelForPixel)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hand-over.raw"));
    struct Case
    {
        QSize size;
        QImage::Format written;
        // The format the image has after mapping, which differs from the written one where the
        // file cannot hold that layout.
        QImage::Format mapped;
    };
    const Case cases[] = {
        {{1920, 1080}, QImage::Format_RGB32, QImage::Format_RGB32},
        {{33, 7}, QImage::Format_ARGB32, QImage::Format_ARGB32},
        {{5, 9}, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
        {{17, 3}, QImage::Format_RGB888, QImage::Format_ARGB32},  // other layouts are stored as ARGB32
        {{1, 1}, QImage::Format_RGB32, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        const QImage image = patternImage(c.size, c.written);
        ASSERT_TRUE(RawImageFile::write(image, path));
        // The second argument is a size limit, here 1 GiB, far above the largest case (1920 * 1080
        // * 4 = 8294400 bytes).
        const QImage mapped = RawImageFile::map(path, 1LL << 30);
        ASSERT_FALSE(mapped.isNull()) << c.size.width();
        EXPECT_EQ(mapped.format(), c.mapped);
        EXPECT_EQ(mapped, image.convertToFormat(c.mapped)) << c.size.width();
    }
}

TEST(RawImageFile, AViewIntoAWiderImageIsStoredWithoutTheRestOfItsRows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hand-over.raw"));
    const QImage wide = patternImage({300, 200}, QImage::Format_RGB32);
    const QRect area(17, 40, 101, 77);
    // The view shares the wide image's memory, so `wide` has to outlive it. It starts 40 * 1200 +
    // 17 * 4 = 48068 bytes in and keeps the 1200-byte stride, although only 101 * 4 = 404 bytes of
    // each row belong to it.
    const QImage view(wide.constBits() + area.y() * wide.bytesPerLine() + area.x() * 4, area.width(), area.height(),
                      wide.bytesPerLine(), QImage::Format_RGB32);
    ASSERT_TRUE(RawImageFile::write(view, path));
    // 101 * 77 * 4 = 31108 bytes of pixels after the header; storing the full stride would take 77
    // * 1200 = 92400.
    EXPECT_EQ(QFile(path).size(), RawImageFile::headerBytes + area.width() * area.height() * 4);
    EXPECT_EQ(RawImageFile::map(path, 1LL << 30), wide.copy(area));
}

TEST(RawImageFile, TheMappedImageOutlivesTheFileAndDrawingOnItNeverReachesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hand-over.raw"));
    const QImage image = patternImage({64, 48}, QImage::Format_RGB32);
    ASSERT_TRUE(RawImageFile::write(image, path));
    const QByteArray written = contents(path);
    QImage mapped = RawImageFile::map(path, 1LL << 30);
    // Filling changes every pixel, so a mapping that shared its writes with the file would show in
    // the comparison below.
    mapped.fill(Qt::red);
    EXPECT_EQ(contents(path), written);
    ASSERT_TRUE(QFile::remove(path));
    // The last pixel is read once the name is gone, so the image must not need the path any more.
    EXPECT_EQ(mapped.pixel(63, 47), QColor(Qt::red).rgb());
}

TEST(RawImageFile, RefusesFilesThatAreNotExactlyAHandOver)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.raw"));
    ASSERT_TRUE(RawImageFile::write(patternImage({40, 30}, QImage::Format_RGB32), good));
    const QByteArray bytes = contents(good);
    // Overwrites four bytes of a copy in the machine's own byte order and leaves `bytes` intact
    // for the next case. In the cases below, offset 8 is the width, 12 the height, 16 the bytes
    // per row and 20 the pixel format.
    const auto withField = [&bytes](int offset, quint32 value) {
        QByteArray changed = bytes;
        std::memcpy(changed.data() + offset, &value, sizeof value);
        return changed;
    };
    struct Case
    {
        const char* name;
        QByteArray data;
    };
    // The good file is 40 by 30 with 160 bytes per row, 4800 in all. A height of 31 would need
    // 4960 bytes, and a row of 39 * 4 = 156 bytes cannot hold 40 pixels. RGB888 is a valid QImage
    // format, but not one the file may carry.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"a PNG", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, '\0')},
        {"header only", bytes.left(RawImageFile::headerBytes)},
        {"one byte short", bytes.chopped(1)},
        {"one byte long", bytes + 'x'},
        {"zero width", withField(8, 0)},
        {"height beyond the data", withField(12, 31)},
        {"rows narrower than the width", withField(16, 39 * 4)},
        {"unknown pixel format", withField(20, quint32(QImage::Format_RGB888))},
    };
    const QString path = folder.filePath(QStringLiteral("bad.raw"));
    for (const Case& c : cases) {
        overwrite(path, c.data);
        EXPECT_TRUE(RawImageFile::map(path, 1LL << 30).isNull()) << c.name;
    }
    // The limit counts pixel bytes without the header and is inclusive: 4799 refuses this file,
    // 4800 accepts it.
    EXPECT_TRUE(RawImageFile::map(good, 40 * 30 * 4 - 1).isNull()) << "over the size limit";
    EXPECT_FALSE(RawImageFile::map(good, 40 * 30 * 4).isNull());
    EXPECT_TRUE(RawImageFile::map(folder.filePath(QStringLiteral("missing.raw")), 1LL << 30).isNull());

    // Neither side goes through a link or blocks on a pipe.
    const QString link = folder.filePath(QStringLiteral("link.raw"));
    ASSERT_TRUE(QFile::link(good, link));
    EXPECT_TRUE(RawImageFile::map(link, 1LL << 30).isNull());
    EXPECT_FALSE(RawImageFile::write(patternImage({4, 4}, QImage::Format_RGB32), link));
    // The refused write must also leave the link's target unchanged, not merely return false.
    EXPECT_EQ(contents(good), bytes);
    const QString pipe = folder.filePath(QStringLiteral("pipe.raw"));
    // Nothing has the pipe's other end open, so an ordinary blocking open would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(RawImageFile::map(pipe, 1LL << 30).isNull());
    EXPECT_FALSE(RawImageFile::write(patternImage({4, 4}, QImage::Format_RGB32), pipe));
}

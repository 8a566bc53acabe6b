// The encoders and the decoders of the image files this program writes and reads: what they write must read
// back pixel for pixel (PNG) or keep full colour resolution (JPEG); what they read keeps the stored values, and
// a file cut short is refused.

#include "Platform/Imaging/JpegDecoder.h"
#include "Platform/Imaging/JpegEncoder.h"
#include "Platform/Imaging/PngDecoder.h"
#include "Platform/Imaging/PngEncoder.h"
#include "Platform/Imaging/PngStripEncoder.h"
#include "Platform/ProcessThreads.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <turbojpeg.h>

namespace {

QImage noisyImage(const QSize& size, bool alpha, quint32 seed)
{
    QImage image(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Flat runs and noise, as screenshots mix them.
            const quint32 value = (x / 7 + y / 5) % 3 == 0 ? random.generate() : 0x336699u * quint32(x / 13);
            row[x] = alpha ? value : (value | 0xff000000u);
        }
    }
    return image;
}

QImage readBack(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").read();
}

TEST(ImageCodecsTest, StripEncodedPngReadsBackPixelForPixel)
{
    struct Case { QSize size; bool alpha; int threads; };
    const Case cases[] = {
        {{1, 1}, false, 0}, {{17, 1}, true, 0}, {{64, 31}, false, 4}, {{64, 33}, false, 4},
        {{333, 257}, true, 3}, {{1920, 1080}, false, 0}, {{50, 1000}, false, 16},
    };
    for (const Case& testCase : cases) {
        const QImage image = noisyImage(testCase.size, testCase.alpha, quint32(testCase.size.width()));
        const std::optional<QByteArray> png = PngStripEncoder::encode(image, 1, testCase.threads);
        ASSERT_TRUE(png) << testCase.size.width() << "x" << testCase.size.height();
        const QImage decoded = readBack(*png).convertToFormat(image.format());
        EXPECT_EQ(decoded, image) << testCase.size.width() << "x" << testCase.size.height();
        // Our own decoder reads it the same way.
        EXPECT_EQ(PngDecoder::decode(*png, qint64(1) << 30).image.convertToFormat(image.format()), image);
    }
    // The default fast settings go through the strips; libpng's defaults still give the same pixels.
    const QImage image = noisyImage({300, 200}, false, 5);
    EXPECT_EQ(readBack(*PngEncoder::encode(image)).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(readBack(*PngEncoder::encode(image, PngEncoder::Settings::libraryDefaults())).convertToFormat(QImage::Format_RGB32),
              image);
}

TEST(ImageCodecsTest, AnImageWithAlphaIsWrittenAsRgbOnlyWhenEveryPixelCovers)
{
    // IHDR's colour type: 2 RGB, 6 RGBA. One translucent pixel, last of all, is enough to keep the alpha.
    struct Case { QImage::Format format; bool lastPixelTranslucent; char colourType; };
    const Case cases[] = {
        {QImage::Format_ARGB32, false, 2}, {QImage::Format_ARGB32_Premultiplied, false, 2},
        {QImage::Format_ARGB32, true, 6}, {QImage::Format_ARGB32_Premultiplied, true, 6},
        {QImage::Format_RGBA8888, false, 6},
    };
    for (const Case& testCase : cases) {
        QImage image = noisyImage({300, 200}, false, 9).convertToFormat(testCase.format);
        if (testCase.lastPixelTranslucent)
            image.setPixelColor(299, 199, QColor(10, 200, 30, 128));
        const std::optional<QByteArray> png = PngStripEncoder::encode(image, 1, 2);
        ASSERT_TRUE(png && png->size() > 25);
        EXPECT_EQ(png->at(25), testCase.colourType) << int(testCase.format);
        const QImage::Format straight = QImage::Format_ARGB32;
        EXPECT_EQ(readBack(*png).convertToFormat(straight), image.convertToFormat(straight)) << int(testCase.format);
    }
}

TEST(ImageCodecsTest, StripThreadsCarryTheEncodersNameAndEndWhenJoined)
{
    const QImage image = noisyImage({1920, 1080}, false, 9);
    const std::optional<QByteArray> pooled = PngStripEncoder::encode(image, 1, 4);
    ASSERT_TRUE(pooled);
    EXPECT_TRUE(ProcessThreads::othersThanCurrent().contains(QStringLiteral("vx-png")));
    // At the end of the application: the strip threads end, and later encodes run on the calling thread alone.
    EXPECT_TRUE(PngStripEncoder::joinWorkers(std::chrono::seconds(10)));
    // A joined thread leaves the system's list a moment after it finished.
    QDeadlineTimer deadline(2000);
    while (ProcessThreads::othersThanCurrent().contains(QStringLiteral("vx-png")) && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_FALSE(ProcessThreads::othersThanCurrent().contains(QStringLiteral("vx-png")));
    EXPECT_EQ(PngStripEncoder::encode(image, 1, 4), pooled) << "the same file, byte for byte";
}

TEST(ImageCodecsTest, JpegKeepsFullColourResolution)
{
    const std::optional<QByteArray> jpeg = JpegEncoder::encode(noisyImage({64, 48}, false, 1), 0.9);
    ASSERT_TRUE(jpeg);
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(jpeg->constData()),
                                  static_cast<unsigned long>(jpeg->size()), &width, &height, &subsampling, &colorspace), 0);
    tjDestroy(handle);
    EXPECT_EQ(subsampling, TJSAMP_444);
    EXPECT_EQ(width, 64);
}

TEST(ImageCodecsTest, DecoderRefusesWhatItCannotReadWithoutPrinting)
{
    const QByteArray png = *PngStripEncoder::encode(noisyImage({40, 40}, false, 2), 1, 1);
    EXPECT_TRUE(PngDecoder::decode(png.left(png.size() / 2), qint64(1) << 30).image.isNull());
    const PngDecoder::Result tooLarge = PngDecoder::decode(png, 40 * 40 * 4 - 1);
    EXPECT_TRUE(tooLarge.tooLarge);
    EXPECT_TRUE(tooLarge.image.isNull());
    EXPECT_FALSE(PngDecoder::decode("not a png at all", 1 << 20).error.isEmpty());
}

TEST(ImageCodecsTest, JpegDecoderReadsWholeFilesAndRefusesCutOnes)
{
    const QImage image = noisyImage({120, 80}, false, 3);
    const QByteArray jpeg = *JpegEncoder::encode(image, 1.0);
    const JpegDecoder::Result whole = JpegDecoder::decode(jpeg, qint64(1) << 30);
    ASSERT_EQ(whole.image.size(), image.size()) << whole.error.toStdString();
    EXPECT_EQ(whole.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(whole.image.pixel(0, 0) >> 24, 0xffu) << "opaque";
    // Quality 1.0 at full colour resolution: every channel within a few steps of the original.
    int largest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = whole.image.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(largest, 8);

    for (const qsizetype kept : {jpeg.size() / 2, jpeg.size() - 8, qsizetype(200)}) {
        const JpegDecoder::Result cut = JpegDecoder::decode(jpeg.left(kept), qint64(1) << 30);
        EXPECT_TRUE(cut.image.isNull()) << kept;
        EXPECT_FALSE(cut.error.isEmpty()) << kept;
    }
    const JpegDecoder::Result tooLarge = JpegDecoder::decode(jpeg, 120 * 80 * 4 - 1);
    EXPECT_TRUE(tooLarge.tooLarge);
    EXPECT_TRUE(tooLarge.image.isNull());
}

}  // namespace

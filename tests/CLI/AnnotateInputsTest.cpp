// `vellumix annotate` on the inputs met in use: PNG and JPEG files written by other programs (gamma chunks, 16
// bits, odd resolutions, progressive and CMYK JPEG, damage, files cut short), inputs far larger than they look,
// and shape rectangles far outside the image.

#include "support/ProcessRunner.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The CRC-32 that PNG uses: it starts from all ones, takes the low bit first and inverts the
// result.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // Plain char may be signed. Without the cast, a byte such as 0xff would be sign-extended
        // and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // The mask 0u - (crc & 1u) replaces a branch: a low bit of 1 gives 0xffffffff and applies
        // the polynomial, a low bit of 0 gives 0 and leaves just the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first: 23000 is 0x59d8 and becomes 00 00 59 d8.
// The explicit length keeps the zero bytes.
QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// Builds one PNG chunk. The length counts the data alone, while the checksum covers type and data,
// so an empty IEND has length 0 but still a checksum over its four letters.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32Of(type + data));
}

// Lays out 16-pixel squares like a chessboard, noise next to a smooth gradient: (20, 5) gives 1 +
// 0, which is odd, so it is noise, and (0, 0) is gradient. In wide images the gradient wraps,
// because qRgb keeps the low 8 bits of each channel.
QImage noisyImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 16 + y / 16) % 2 ? random.generate() | 0xff000000u : qRgb(x * 2, y * 3, 90));
    }
    return image;
}

// Gives each test an empty temporary directory and an environment without display or sandbox
// settings. Runs made through annotate() share the single output name out.png, so a test that
// expects no output must make sure that an earlier successful run has not left one.
class AnnotateInputsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VELLUMIX_SANDBOX_ROOT"})
            m_environment.remove(QString::fromLatin1(name));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The file is truncated on opening and flushed when it goes out of scope, so the same name can
    // be reused for several cases before the command reads it.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Needs ImageMagick's convert program on the machine. A failed ASSERT leaves just this helper,
    // not the calling test, which then goes on without the file.
    void imageMagick(const QStringList& arguments) const
    {
        const ProcessResult made = ProcessRunner::run(QStringLiteral("convert"), arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err().toStdString();
    }

    // No --shapes flag is passed, so the spec travels through standard input.
    ProcessResult annotate(const QString& input, const QByteArray& spec) const
    {
        return ProcessRunner::runVellumix({"annotate", "--in", path(input), "--out", path("out.png")}, m_environment, spec,
                                          m_dir.path());
    }

    static QString errorOf(const ProcessResult& result)
    {
        return QJsonDocument::fromJson(result.standardError).object().value(QStringLiteral("error")).toString();
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

TEST_F(AnnotateInputsTest, AnEmptySpecKeepsThePixelsOfGammaTaggedAndSixteenBitFiles)
{
    // ImageMagick tags its PNG files with gAMA and cHRM chunks; neither may change a pixel.
    imageMagick({"-size", "16x16", "xc:rgb(100,150,200)", "PNG24:" + path("gamma.png")});
    imageMagick({"-size", "16x16", "xc:rgb(100,150,200)", "-depth", "16", "PNG48:" + path("deep.png")});
    imageMagick({"-size", "16x16", "xc:rgba(100,150,200,0.5)", "-depth", "16", "PNG64:" + path("deepalpha.png")});
    // Opaque pixels must come back exactly, including those reduced from 16 bits to 8.
    for (const char* input : {"gamma.png", "deep.png"}) {
        const ProcessResult result = annotate(QString::fromLatin1(input), R"({"shapes":[]})");
        ASSERT_EQ(result.exitCode, 0) << input << result.err().toStdString();
        const QImage out(path("out.png"));
        EXPECT_EQ(out.pixel(0, 0), qRgb(100, 150, 200)) << input;
        EXPECT_EQ(out.pixel(15, 15), qRgb(100, 150, 200)) << input;
    }
    const ProcessResult result = annotate(QStringLiteral("deepalpha.png"), R"({"shapes":[]})");
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage out = QImage(path("out.png")).convertToFormat(QImage::Format_ARGB32);
    // Half opacity is 127.5 out of 255, so the alpha may round either way. The colours get a
    // little more room, since rounding at partial alpha affects them too.
    EXPECT_NEAR(qAlpha(out.pixel(3, 3)), 128, 1);
    EXPECT_NEAR(qRed(out.pixel(3, 3)), 100, 2);
    EXPECT_NEAR(qBlue(out.pixel(3, 3)), 200, 2);
}

TEST_F(AnnotateInputsTest, HugeDeclaredImagesAndSpecsAreRefusedWithClearErrors)
{
    // A few hundred bytes that declare 23000 x 23000 pixels (2 GB decoded): refused before any decoding.
    QByteArray header = bigEndian(23000) + bigEndian(23000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // The checksums are right, so the file cannot be refused for those. The 64 zero bytes are no
    // valid compressed stream, so an attempt to decode them would end in a different error from
    // the one expected below.
    write(QStringLiteral("huge.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
                                          + chunk("IDAT", QByteArray(64, '\0')) + chunk("IEND", {}));
    const ProcessResult huge = annotate(QStringLiteral("huge.png"), R"({"shapes":[]})");
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_TRUE(errorOf(huge).contains(QStringLiteral("too large"))) << huge.err().toStdString();
    EXPECT_TRUE(errorOf(huge).contains(QStringLiteral("23000x23000"))) << huge.err().toStdString();

    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(path("in.png")));
    // An endless or enormous spec stops at the limit instead of filling memory.
    const QByteArray endless(40 << 20, ' ');
    const ProcessResult fromStdin = annotate(QStringLiteral("in.png"), endless);
    EXPECT_EQ(fromStdin.exitCode, 1);
    EXPECT_EQ(errorOf(fromStdin), QStringLiteral("the shape spec is larger than 4 MB"));
    write(QStringLiteral("spec.json"), endless);
    // Called directly because annotate() cannot pass --shapes. The file route has its own size
    // check with its own wording.
    const ProcessResult fromFile = ProcessRunner::runVellumix(
        {"annotate", "--in", path("in.png"), "--out", path("out.png"), "--shapes", path("spec.json")}, m_environment);
    EXPECT_EQ(fromFile.exitCode, 1);
    EXPECT_TRUE(errorOf(fromFile).contains(QStringLiteral("too large"))) << fromFile.err().toStdString();
    // Covers the three runs above, as they were all given this output path.
    EXPECT_FALSE(QFile::exists(path("out.png")));
}

TEST_F(AnnotateInputsTest, DamagedAndTruncatedFilesGiveOneJsonErrorLineAndNothingElse)
{
    // Noise, so that most of each file is compressed pixel data where a cut lands.
    const QImage image = noisyImage(QSize(256, 192));
    ASSERT_TRUE(image.save(path("whole.png")));
    ASSERT_TRUE(image.save(path("whole.jpg"), "JPEG", 90));
    imageMagick({path("whole.png"), "-interlace", "JPEG", "-quality", "90", path("progressive.jpg")});
    const QByteArray png = read(QStringLiteral("whole.png"));
    const QByteArray jpeg = read(QStringLiteral("whole.jpg"));
    const QByteArray progressive = read(QStringLiteral("progressive.jpg"));
    QByteArray badChecksum = png;
    // The type name takes 4 bytes, so offset 10 is the seventh byte of the chunk's data. Changing
    // it leaves the stored checksum out of step with the contents.
    badChecksum[badChecksum.indexOf("IDAT") + 10] ^= 0x55;  // libpng has its say

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"png with a broken checksum", badChecksum},
        {"png cut short", png.left(png.size() * 3 / 4)},
        // libjpeg only warns about these and paints the missing part grey.
        {"jpeg cut short", jpeg.left(jpeg.size() * 3 / 4)},
        {"jpeg without its last bytes", jpeg.left(jpeg.size() - 40)},
        {"progressive jpeg cut short", progressive.left(progressive.size() * 3 / 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no extension, so the format has to be found from the contents, for PNG and
        // JPEG alike.
        write(QStringLiteral("damaged"), c.bytes);
        const ProcessResult result = annotate(QStringLiteral("damaged"), R"({"shapes":[]})");
        EXPECT_EQ(result.exitCode, 1);
        // Exactly one newline means that warnings printed by the image libraries themselves must
        // not reach standard error next to the JSON line.
        EXPECT_EQ(result.standardError.count('\n'), 1) << result.err().toStdString();
        EXPECT_TRUE(errorOf(result).startsWith(QStringLiteral("Could not load image at "))) << result.err().toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_FALSE(QFile::exists(path("out.png")));
    }
}

TEST_F(AnnotateInputsTest, WholeJpegFilesOfEveryKindKeepTheirPixels)
{
    // At 96 x 64 the gradient stays below 256 (at most 190 and 189), so its squares are smooth,
    // without jumps from wrapping.
    const QImage image = noisyImage(QSize(96, 64));
    ASSERT_TRUE(image.save(path("source.png")));
    ASSERT_TRUE(image.save(path("baseline.jpg"), "JPEG", 90));
    imageMagick({path("source.png"), "-interlace", "JPEG", path("progressive.jpg")});
    imageMagick({path("source.png"), "-colorspace", "Gray", path("grey.jpg")});
    imageMagick({path("source.png"), "-colorspace", "CMYK", path("cmyk.jpg")});
    for (const char* name : {"baseline", "progressive", "grey", "cmyk"}) {
        SCOPED_TRACE(name);
        const QString jpeg = QString::fromLatin1(name) + QStringLiteral(".jpg");
        // ImageMagick's reading of the same file is the reference.
        imageMagick({path(jpeg), "-colorspace", "sRGB", "-type", "TrueColor", path("reference.png")});
        const ProcessResult result = annotate(jpeg, R"({"shapes":[]})");
        ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
        // A whole file must not cause a warning either; this is the counterpart of the single
        // error line for damaged files.
        EXPECT_TRUE(result.standardError.isEmpty()) << result.err().toStdString();
        const QImage out = QImage(path("out.png")).convertToFormat(QImage::Format_RGB32);
        const QImage reference = QImage(path("reference.png")).convertToFormat(QImage::Format_RGB32);
        // Must stop the test on a mismatch, because the loop reads both images at the same
        // coordinates.
        ASSERT_EQ(out.size(), reference.size());
        // Holds the worst difference of a single channel over the whole image: (100, 150, 200)
        // against (101, 148, 200) counts as 2. An average would hide a few badly wrong pixels.
        int largest = 0;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const QRgb a = out.pixel(x, y);
                const QRgb b = reference.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // Two decoders may round differently, so a few steps out of 255 are allowed. A wrong CMYK
        // conversion or a missing part would differ by far more.
        EXPECT_LE(largest, 3);
    }
}

TEST_F(AnnotateInputsTest, EnormousRectanglesCoverTheWholeImage)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path("in.png")));
    // The rectangle runs from -1e18 to -1e18 + 2e18 = 1e18 on both axes. These values do not fit a
    // 32-bit integer, so they have to be clipped to the image before any narrowing. Blacking out
    // gives a result that can be tested exactly.
    const ProcessResult result = annotate(
        QStringLiteral("in.png"),
        R"({"shapes":[{"type":"blur","x":-1e18,"y":-1e18,"w":2e18,"h":2e18,"style":"blackOut"}]})");
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage out(path("out.png"));
    // The four corners, with 119 and 89 as the last column and row, and a point in the middle.
    for (const QPoint point : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 89), QPoint(119, 89), QPoint(60, 45)})
        EXPECT_EQ(out.pixel(point), qRgb(0, 0, 0)) << point.x() << "," << point.y();
}

TEST_F(AnnotateInputsTest, TextIsDrawnWhateverResolutionTheFileDeclares)
{
    // The resolution chunk of a file says 1 dot per metre (0 dpi when rounded).
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Text sized by the file's own resolution would shrink to nothing here; the font size must not
    // depend on it.
    image.setDotsPerMeterX(1);
    image.setDotsPerMeterY(1);
    ASSERT_TRUE(image.save(path("lowres.png")));
    const ProcessResult result = annotate(
        QStringLiteral("lowres.png"),
        R"({"shapes":[{"type":"text","x":10,"y":10,"text":"HELLO","fontSize":40,"color":"#000000"}]})");
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage out(path("out.png"));
    int dark = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            dark += qGray(out.pixel(x, y)) < 128;
    // The comparison adds 1 for each dark pixel. The threshold is low enough for different fonts,
    // yet a blank or speck-sized text fails it.
    EXPECT_GT(dark, 200);
}

TEST_F(AnnotateInputsTest, SizesAndDocumentsBeyondAnyRealUseAreRefusedBeforeTheyCostMemory)
{
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(path("in.png")));
    // Three bytes in UTF-8, put into the spec unescaped.
    const QByteArray vowelSign = QString(QChar(0x093F)).toUtf8();  // one Devanagari vowel sign
    struct Case
    {
        const char* name;
        QByteArray spec;
        QString error;  // empty: drawn
    };
    // The nesting offset can be checked by hand: the root object is level 1, and the first bracket
    // after "x": is level 2 at offset 17, so level 17, the first one too deep, is at 32. The
    // million empty arrays take about 3 MB, below the 4 MB limit, so the count is what refuses
    // them. The box ahead of the badge shows that the index in the message counts from zero.
    const Case cases[] = {
        {"a vowel sign at the largest 16-bit size",
         R"({"shapes":[{"type":"text","x":1,"y":1,"text":")" + vowelSign + R"(","fontSize":32767}]})",
         "Invalid annotation spec JSON: shapes[0].fontSize must be at most 2000"},
        {"the bound itself", R"({"shapes":[{"type":"text","x":1,"y":1,"text":"A","fontSize":2000}]})", {}},
        {"a badge far larger than any image",
         R"({"shapes":[{"type":"box","x":1,"y":1,"w":2,"h":2},{"type":"number","n":1,"x":1,"y":1,"size":50000}]})",
         "Invalid annotation spec JSON: shapes[1].size must be at most 4000"},
        {"a long text at a large size",
         R"({"shapes":[{"type":"text","x":1,"y":1,"fontSize":1000,"text":")" + QByteArray(5000, 'W') + R"("}]})",
         "Invalid annotation spec JSON: shapes[0].text is too large to draw (more than 400000000 square pixels)"},
        {"arrays nested 100000 deep", R"({"shapes":[],"x":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}",
         "Invalid annotation spec JSON: the document is nested deeper than 16 levels at offset 32"},
        {"brackets inside a text do not count",
         R"({"shapes":[{"type":"text","x":1,"y":1,"text":")" + QByteArray(100, '[') + R"("}]})", {}},
        {"millions of empty arrays", R"({"shapes":[],"x":[)" + QByteArray("[],").repeated(1000000) + "[]]}",
         "Invalid annotation spec JSON: the document holds more than 100000 arrays and objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Accepted cases write this file, and one left behind would fail the check for absence in
        // a refused case after it.
        QFile::remove(path("out.png"));
        const ProcessResult result = annotate(QStringLiteral("in.png"), c.spec);
        EXPECT_FALSE(result.crashed);
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
            // Text far larger than the picture is clipped; the output keeps the input's 64 x 64.
            EXPECT_EQ(QImage(path("out.png")).size(), QSize(64, 64));
            continue;
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(errorOf(result), c.error) << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(path("out.png")));
    }
}

}  // namespace

// `vellumix annotate` on the inputs met in use: PNG files written by other programs (gamma chunks, 16 bits,
// odd resolutions, damage), inputs far larger than they look, and shape rectangles far outside the image.

#include "support/ProcessRunner.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32Of(type + data));
}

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

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void imageMagick(const QStringList& arguments) const
    {
        const ProcessResult made = ProcessRunner::run(QStringLiteral("convert"), arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err().toStdString();
    }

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
    EXPECT_NEAR(qAlpha(out.pixel(3, 3)), 128, 1);
    EXPECT_NEAR(qRed(out.pixel(3, 3)), 100, 2);
    EXPECT_NEAR(qBlue(out.pixel(3, 3)), 200, 2);
}

TEST_F(AnnotateInputsTest, HugeDeclaredImagesAndSpecsAreRefusedWithClearErrors)
{
    // A few hundred bytes that declare 23000 x 23000 pixels (2 GB decoded): refused before any decoding.
    QByteArray header = bigEndian(23000) + bigEndian(23000) + QByteArray("\x08\x02\x00\x00\x00", 5);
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
    EXPECT_EQ(errorOf(fromStdin), QStringLiteral("the shape spec is larger than 32 MB"));
    write(QStringLiteral("spec.json"), endless);
    const ProcessResult fromFile = ProcessRunner::runVellumix(
        {"annotate", "--in", path("in.png"), "--out", path("out.png"), "--shapes", path("spec.json")}, m_environment);
    EXPECT_EQ(fromFile.exitCode, 1);
    EXPECT_TRUE(errorOf(fromFile).contains(QStringLiteral("too large"))) << fromFile.err().toStdString();
    EXPECT_FALSE(QFile::exists(path("out.png")));
}

TEST_F(AnnotateInputsTest, DamagedFilesGiveOneJsonErrorLineAndNothingElse)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("whole.png")));
    QFile whole(path("whole.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    bytes[bytes.indexOf("IDAT") + 10] ^= 0x55;  // a broken checksum: libpng has its say
    write(QStringLiteral("damaged.png"), bytes);
    const ProcessResult result = annotate(QStringLiteral("damaged.png"), R"({"shapes":[]})");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError.count('\n'), 1) << result.err().toStdString();
    EXPECT_FALSE(result.standardError.contains("libpng")) << result.err().toStdString();
    EXPECT_FALSE(errorOf(result).isEmpty());
}

TEST_F(AnnotateInputsTest, EnormousRectanglesCoverTheWholeImage)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path("in.png")));
    const ProcessResult result = annotate(
        QStringLiteral("in.png"),
        R"({"shapes":[{"type":"blur","x":-1e18,"y":-1e18,"w":2e18,"h":2e18,"style":"blackOut"}]})");
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QImage out(path("out.png"));
    for (const QPoint point : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 89), QPoint(119, 89), QPoint(60, 45)})
        EXPECT_EQ(out.pixel(point), qRgb(0, 0, 0)) << point.x() << "," << point.y();
}

TEST_F(AnnotateInputsTest, TextIsDrawnWhateverResolutionTheFileDeclares)
{
    // The resolution chunk of a file says 1 dot per metre (0 dpi when rounded).
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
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
    EXPECT_GT(dark, 200);
}

}  // namespace

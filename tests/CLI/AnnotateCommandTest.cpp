/*
 * Runs the annotate command as a child process and checks its exit code, its standard output, the
 * JSON error on standard error and the image it writes. The fixture makes a temporary directory
 * with an input picture for each test, and that directory is also the child's working directory,
 * so bare file names resolve there. A run receives the fixture's environment as it stands at the
 * call, so a test that changes it must do so before calling annotate().
 */
#include "support/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The box spans x 10 to 50 and y 10 to 30. The tests rely on this: (30, 20) lies inside and must
// be blue, (30, 35) lies below and must stay white.
const QByteArray kBoxSpec = R"({"shapes":[{"type":"box","x":10,"y":10,"w":40,"h":20,"filled":true,"color":"#0000FF"}]})";

// Runs `vellumix annotate` the way an agent on a headless machine would: no display, no platform chosen.
class AnnotateCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage input(200, 100, QImage::Format_RGB32);
        input.fill(Qt::white);
        // One odd pixel in the white picture makes the identity test fail on a blank or mirrored
        // result.
        input.setPixel(150, 80, qRgb(1, 2, 3));
        ASSERT_TRUE(input.save(path("in.png")));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // A sandbox root inherited from the developer's shell would refuse the temporary paths.
        // The sandbox test sets its own value later.
        m_environment.remove(QStringLiteral("VELLUMIX_SANDBOX_ROOT"));
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ProcessResult annotate(const QStringList& flags, const QByteArray& standardInput = {}) const
    {
        return ProcessRunner::runVellumix(QStringList{QStringLiteral("annotate")} + flags, m_environment,
                                          standardInput, m_dir.path());
    }

    // Text that is not one JSON object parses to an empty document and gives an empty string here,
    // so stray output around the error fails the prefix checks.
    static QString errorOf(const ProcessResult& result)
    {
        return QJsonDocument::fromJson(result.standardError).object().value(QStringLiteral("error")).toString();
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

}  // namespace

TEST_F(AnnotateCommandTest, DrawsASpecFileWithoutADisplay)
{
    write(QStringLiteral("spec.json"), kBoxSpec);
    const QString out = path(QStringLiteral("out.png"));
    const ProcessResult result =
        annotate({"--in", path("in.png"), "--out", out, "--shapes", path("spec.json")});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    // The command prints slashes in JSON strings as \/, so the expected path needs the same form:
    // /tmp/a becomes \/tmp\/a.
    QString escaped = out;
    escaped.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    EXPECT_EQ(result.out(),
              QStringLiteral("{\"bbox\":[0,0,200,100],\"height\":100,\"path\":\"%1\",\"width\":200}\n").arg(escaped));
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(30, 35), qRgb(255, 255, 255));
}

TEST_F(AnnotateCommandTest, ReadsTheSpecFromStandardInputAndKeepsAnEmptySpecIdentical)
{
    // Leaving out --shapes must mean the same as passing a dash: both read standard input.
    for (const QStringList& shapes : {QStringList{"--shapes", "-"}, QStringList{}}) {
        const ProcessResult result = annotate(QStringList{"--in", "in.png", "--out", "same.png"} + shapes,
                                              R"({"shapes":[]})");
        ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
        // QImage equality also compares pixel formats, and a loaded PNG need not have the format
        // it was saved from.
        EXPECT_EQ(QImage(path("same.png")).convertToFormat(QImage::Format_RGB32),
                  QImage(path("in.png")).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(AnnotateCommandTest, RelativePathsAndJpegByExtension)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    const ProcessResult result = annotate({"--in", "in.png", "--out", "sub/out.JPEG"}, kBoxSpec);
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    // The path is reported as it was given, not made absolute.
    EXPECT_TRUE(result.out().contains(QStringLiteral("\"path\":\"sub\\/out.JPEG\"")));
    QFile file(path("sub/out.JPEG"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // FF D8 opens a JPEG stream, which proves that the upper-case extension chose the encoder.
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8", 2));
    const QImage image(path("sub/out.JPEG"), "JPEG");
    // JPEG is lossy, so the blue box need not have a red of exactly 0; the white background would
    // give about 255.
    EXPECT_LT(qRed(image.pixel(30, 20)), 20);
}

TEST_F(AnnotateCommandTest, FlagAndInputErrors)
{
    struct Case
    {
        const char* name;
        QStringList flags;
        QByteArray input;
        QString error;  // a prefix
    };
    // In "spec before file" both the shape type and the image are bad. The expected message is
    // about the shape, which fixes the order: the spec is checked before the image is loaded.
    const Case cases[] = {
        {"no flags", {}, {}, "missing required flag --in"},
        {"no out", {"--in", "in.png"}, {}, "missing required flag --out"},
        {"unreadable shapes", {"--in", "in.png", "--out", "x.png", "--shapes", "nope.json"}, {},
         "could not read input: nope.json"},
        {"empty stdin", {"--in", "in.png", "--out", "x.png"}, {}, "Invalid annotation spec JSON: "},
        {"spec before file", {"--in", "missing.png", "--out", "x.png"}, R"({"shapes":[{"type":"star"}]})",
         "Unknown shape type: \"star\""},
        {"missing image", {"--in", "missing.png", "--out", "x.png"}, R"({"shapes":[]})", "Could not load image at "},
    };
    for (const Case& c : cases) {
        const ProcessResult result = annotate(c.flags, c.input);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(errorOf(result).startsWith(c.error)) << c.name << ": " << result.err().toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << c.name;
    }
    EXPECT_FALSE(QFile::exists(path("x.png")));
}

TEST_F(AnnotateCommandTest, StaysInsideTheSandboxRoot)
{
    QTemporaryDir outside;
    QFile spec(outside.filePath(QStringLiteral("spec.json")));
    ASSERT_TRUE(spec.open(QIODevice::WriteOnly));
    spec.write(kBoxSpec);
    // Closing flushes the buffer, so the child process sees the whole spec and can only fail on
    // its location.
    spec.close();
    m_environment.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), m_dir.path());

    const ProcessResult fromStdin = annotate({"--in", "in.png", "--out", "boxed.png", "--shapes", "-"}, kBoxSpec);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err().toStdString();
    EXPECT_TRUE(QFile::exists(path("boxed.png")));

    const ProcessResult shapesOutside =
        annotate({"--in", "in.png", "--out", "boxed2.png", "--shapes", spec.fileName()});
    EXPECT_EQ(shapesOutside.exitCode, 1);
    EXPECT_TRUE(errorOf(shapesOutside).startsWith(QStringLiteral("--shapes \""))) << shapesOutside.err().toStdString();
    const ProcessResult outOutside =
        annotate({"--in", "in.png", "--out", outside.filePath(QStringLiteral("o.png"))}, kBoxSpec);
    EXPECT_EQ(outOutside.exitCode, 1);
    EXPECT_TRUE(errorOf(outOutside).startsWith(QStringLiteral("--out \"")));
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("o.png"))));
}

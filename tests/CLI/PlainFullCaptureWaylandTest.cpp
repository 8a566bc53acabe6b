// `capture-full --out <png>` in a Wayland session of one output, which the launcher answers from its small capture
// module without Qt: the Screenshot portal's picture written as it came, the same file and answer as the full
// command line. Whatever the module does not finish itself (a picture it would have to convert, a refusal, a
// cancelled dialog, a file that is not what it claims to be) the full command line finishes with the same answer
// of the desktop, which is asked once. Every request is also run through the full command line (a sandbox sends it
// there) and the two must agree.

#include "support/FakeScreenshotPortal.h"
#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace PlainFullCaptureWayland {

using ImageDifference::firstColourDifference;

const QSize outputSize(1920, 1080);  // the session's HEADLESS-1

QImage makePattern()
{
    QImage image(outputSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 5 + y) & 0xff, (x / 2 + y * 3) & 0xff, ((x ^ y) * 7) & 0xff);
    }
    return image;
}

const QImage& pattern()
{
    static const QImage image = makePattern();
    return image;
}

class PatternWindow : public QWidget
{
public:
    PatternWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, pattern()); }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command line's error, among the loader's lines where LD_DEBUG is set.
QString errorOf(const ProcessResult& result)
{
    for (const QByteArray& line : result.standardError.split('\n')) {
        const QJsonObject json = QJsonDocument::fromJson(line).object();
        if (json.contains(QStringLiteral("error")))
            return json.value(QStringLiteral("error")).toString();
    }
    return {};
}

class PlainFullCaptureWaylandTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        window = new PatternWindow;
        window->showFullScreen();
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const char* name : {"VELLUMIX_SANDBOX_ROOT", "DISPLAY", "LD_DEBUG"})
            environment.remove(QString::fromLatin1(name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstColourDifference(grim(), pattern()).isEmpty(); }, 20000))
            << "the pattern never showed on the output";
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QImage grim() const
    {
        const QString shot = path(QStringLiteral("grim.png"));
        ProcessRunner::run(QStringLiteral("grim"), {shot}, environment);
        return QImage(shot);
    }

    // The full command line, by way of a sandbox around the whole test folder.
    QProcessEnvironment fullCommandLine(QProcessEnvironment base) const
    {
        base.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), dir.path());
        return base;
    }

    ProcessResult capture(const QStringList& out, const QProcessEnvironment& with) const
    {
        ProcessResult result = ProcessRunner::runVellumix(QStringList{QStringLiteral("capture-full")} + out, with,
                                                          {}, dir.path());
        EXPECT_FALSE(result.crashed);
        return result;
    }

    QTemporaryDir dir;
    QProcessEnvironment environment;
    static inline PatternWindow* window = nullptr;
};

TEST_F(PlainFullCaptureWaylandTest, LoadsNoQtAndAnswersAsTheFullCommandLine)
{
    QProcessEnvironment traced = environment;
    traced.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ProcessResult loaded = capture({"--out", path("traced.png")}, traced);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err().toStdString();
    EXPECT_TRUE(loaded.err().contains(QStringLiteral("libvx_snapshot.so"))) << "LD_DEBUG gave no list";
    EXPECT_TRUE(loaded.err().contains(QStringLiteral("libvx_snapshot_wayland.so"))) << "the Wayland half was not used";
    for (const char* library : {"libQt6Core", "libvx_commands", "libvx_platform"})
        EXPECT_FALSE(loaded.err().contains(QLatin1String(library))) << "the plain capture loads " << library;
    EXPECT_EQ(firstColourDifference(QImage(path("traced.png"), "PNG"), pattern()), QString());

    // Names the answer must escape, a name without an extension (a PNG), and both forms of the flag.
    const struct
    {
        QStringList flags;
        QString written;
    } requests[] = {
        {{"--out", path("plain.png")}, path("plain.png")},
        {{"--out=" + path("joined.png")}, path("joined.png")},
        {{"--out", "relative.png"}, path("relative.png")},
        {{"--out", path("quote\"d \\ slash.png")}, path("quote\"d \\ slash.png")},
        {{"--out", path("名前.png")}, path("名前.png")},
        {{"--out", path("no-extension")}, path("no-extension")},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.flags.join(' ').toStdString());
        const ProcessResult plain = capture(request.flags, environment);
        ASSERT_EQ(plain.exitCode, 0) << plain.err().toStdString();
        EXPECT_TRUE(plain.standardError.isEmpty()) << plain.err().toStdString();
        const QImage plainImage(request.written, "PNG");
        EXPECT_EQ(firstColourDifference(plainImage, pattern()), QString());

        const ProcessResult full = capture(request.flags, fullCommandLine(environment));
        ASSERT_EQ(full.exitCode, 0) << full.err().toStdString();
        EXPECT_EQ(plain.out(), full.out());
        EXPECT_EQ(firstColourDifference(QImage(request.written, "PNG"), plainImage), QString());
    }
}

// The desktop's every kind of answer, from a portal of our own beside the real compositor: the module writes only
// a plain RGB picture of exactly the output as it came, hands everything else to the full command line, and the
// desktop is asked once either way.
TEST_F(PlainFullCaptureWaylandTest, EachAnswerIsAskedForOnceAndEndsAsInTheFullCommandLine)
{
    FakeScreenshotPortal portal;
    ASSERT_TRUE(portal.isRunning());
    QProcessEnvironment faked = environment;
    faked.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), portal.address());

    const auto saved = [&](const QString& name, const QSize& size, QImage::Format format) {
        QImage image = pattern().scaled(size);
        const QString file = path(name);
        EXPECT_TRUE(image.convertToFormat(format).save(file, "PNG"));
        return QUrl::fromLocalFile(file).toString();
    };
    const QString rgb = saved(QStringLiteral("rgb.png"), outputSize, QImage::Format_RGB32);
    const QString rgba = saved(QStringLiteral("rgba.png"), outputSize, QImage::Format_ARGB32);
    const QString small = saved(QStringLiteral("small.png"), QSize(64, 36), QImage::Format_RGB32);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("rgb.png")), path(QStringLiteral("link.png"))));
    const struct
    {
        const char* what;
        uint code;
        QString uri;
        bool asItCame;  // written as the portal's file came, by the module alone
        const char* error;
    } cases[] = {
        {"plain RGB", 0, rgb, true, nullptr},
        {"with transparency", 0, rgba, false, nullptr},
        {"another size", 0, small, false, nullptr},
        {"a name escaped", 0, QUrl::fromLocalFile(path(QStringLiteral("rgb.png"))).toString(QUrl::FullyEncoded), true, nullptr},
        {"cancelled", 1, {}, false, "capture failed: the screenshot was cancelled in the desktop's dialog"},
        // The capture of a known screen reports the refusal as the desktop gave it.
        {"refused", 2, {}, false, "capture failed: "},
        {"a link", 0, QUrl::fromLocalFile(path(QStringLiteral("link.png"))).toString(), false, "capture failed: "},
        {"not a local file", 0, QStringLiteral("https://example.org/shot.png"), false, "capture failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        portal.answer(c.code, c.uri);
        const QString out = path(QStringLiteral("shot.png"));
        QProcessEnvironment traced = faked;
        traced.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));

        QFile::remove(out);
        int before = portal.requests();
        const ProcessResult plain = capture({"--out", out}, traced);
        EXPECT_EQ(portal.requests() - before, 1);
        EXPECT_EQ(!plain.err().contains(QLatin1String("libQt6Core")), c.asItCame);
        const QByteArray plainFile = contents(out);

        QFile::remove(out);
        before = portal.requests();
        const ProcessResult full = capture({"--out", out}, fullCommandLine(faked));
        EXPECT_EQ(portal.requests() - before, 1);

        EXPECT_EQ(plain.exitCode, full.exitCode);
        EXPECT_EQ(plain.out(), full.out());
        EXPECT_EQ(errorOf(plain).toStdString(), errorOf(full).toStdString());
        if (c.error) {
            EXPECT_EQ(plain.exitCode, 1);
            EXPECT_TRUE(errorOf(plain).startsWith(QLatin1String(c.error))) << errorOf(plain).toStdString();
            EXPECT_TRUE(plainFile.isEmpty());
            continue;
        }
        ASSERT_EQ(plain.exitCode, 0) << plain.err().toStdString();
        EXPECT_EQ(plainFile == contents(path(QStringLiteral("rgb.png"))), c.asItCame);
        EXPECT_EQ(plainFile, contents(out));
    }
}

}  // namespace PlainFullCaptureWayland

// The capture commands end to end in a Wayland session: the built vellumix takes its pictures through the
// desktop's screenshot portal while this test shows a window of known pixels over the whole output, and grim (the
// compositor's own screenshot tool) says what the screen shows.

#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ImageDifference::firstColourDifference;

// The pattern and the far-edge cases of the region test are built for this size. An output of
// another size never matches the pattern, so SetUp fails after its wait.
const QSize outputSize(1920, 1080);  // the session's HEADLESS-1

// Every pixel differs from its neighbours, so an offset of one pixel anywhere shows.
QImage makePattern(const QSize& size)
{
    // RGB32 keeps a pixel in one 32-bit QRgb, which is what allows a scan line to be written
    // through a QRgb pointer.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Channels wrap at 256. At (10,20) red is 70 + 60 = 130, green is 3 + 100 = 103, and blue
        // is 30 * 11 = 330, which wraps to 74.
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x / 3 + y * 5) & 0xff, ((x ^ y) * 11) & 0xff);
    }
    return image;
}

const QImage& pattern()
{
    // Built on the first call and kept for the rest of the process, so the window and the
    // comparisons use the same pixels.
    static const QImage image = makePattern(outputSize);
    return image;
}

// Draws its image unscaled from the top-left corner, so a widget pixel equals the image pixel at
// the same position.
class ImageWindow : public QWidget
{
public:
    explicit ImageWindow(QImage image)
        : m_image(std::move(image))
    {
        // Tells Qt not to clear the background before painting. This holds only while the image
        // covers the whole widget, since an uncovered part would keep undefined content.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

QJsonObject jsonOf(const QByteArray& bytes)
{
    // Text that is not valid JSON yields an empty object, so bad output shows up as missing values
    // in the caller's comparisons.
    return QJsonDocument::fromJson(bytes.trimmed()).object();
}

// One window serves the whole suite, while the temporary folder, the environment and the
// screenshot counter are new for each test.
class CaptureCommandsWaylandTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        window = new ImageWindow(pattern());
        window->setWindowTitle(QStringLiteral("pattern"));
        window->showFullScreen();
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        // Keeps the child's settings in the temporary folder, so a run neither reads nor changes
        // those of the user running the tests.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // A sandbox root inherited from the surrounding environment could refuse the output paths
        // in the temporary folder.
        environment.remove(QStringLiteral("VELLUMIX_SANDBOX_ROOT"));
        // Showing a window is asynchronous, so no test body starts before the compositor's own
        // picture equals the pattern.
        ASSERT_TRUE(waitForPattern()) << "the pattern never showed on the output";
    }

    QString file(const QString& name) const { return work.path() + QLatin1Char('/') + name; }

    // What the compositor shows, by its own screenshot tool.
    QImage grim() const
    {
        // A new name per call keeps a failed run from handing back an earlier picture. The counter
        // is mutable because the helpers are const.
        const QString path = file(QStringLiteral("grim-%1.png").arg(++grims));
        const ProcessResult result = ProcessRunner::run(QStringLiteral("grim"), {path}, environment);
        EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
        return QImage(path);
    }

    bool waitForPattern() const
    {
        // Polling keeps Qt's event loop running, which the window needs in order to paint from
        // this same process. It gives up after 20 seconds. A grim run that exits with an error
        // fails the test even when a later poll matches.
        return QTest::qWaitFor([&] { return firstColourDifference(grim(), pattern()).isEmpty(); }, 20000);
    }

    ProcessResult vellumix(const QStringList& arguments) const
    {
        ProcessResult result = ProcessRunner::runVellumix(arguments, environment);
        EXPECT_FALSE(result.crashed) << arguments.join(' ').toStdString();
        return result;
    }

    // Runs an image command that must succeed; returns the written image.
    QImage expectImage(const QStringList& arguments, const QString& out) const
    {
        const ProcessResult result = vellumix(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err().toStdString();
        const QJsonObject json = jsonOf(result.standardOutput);
        EXPECT_EQ(json.value("path").toString(), out);
        // The file is read back, so the reported width and height are checked against what was
        // really written, not against what was asked for.
        const QImage image(out);
        EXPECT_FALSE(image.isNull()) << arguments.join(' ').toStdString() << ": " << result.err().toStdString();
        EXPECT_EQ(json.value("width").toInt(), image.width());
        EXPECT_EQ(json.value("height").toInt(), image.height());
        return image;
    }

    QTemporaryDir work;
    QProcessEnvironment environment;
    mutable int grims = 0;
    static inline ImageWindow* window = nullptr;
};

TEST_F(CaptureCommandsWaylandTest, FullCaptureIsTheCompositorsScreenshotPixelForPixel)
{
    const QImage captured = expectImage({"capture-full", "--out", file("full.png")}, file("full.png"));
    // Two references: grim ties the capture to what the compositor shows, and the pattern proves
    // that this was the known picture.
    EXPECT_EQ(firstColourDifference(captured, grim()), QString());
    EXPECT_EQ(firstColourDifference(captured, pattern()), QString());

    // The one display by index and by the identifier list-targets gives: the same picture.
    const ProcessResult targets = vellumix({"list-targets"});
    const QJsonArray displays = jsonOf(targets.standardOutput).value("displays").toArray();
    ASSERT_EQ(displays.size(), 1) << targets.out().toStdString();
    // toInteger keeps all 64 bits of the identifier; toInt would give 0 for a value outside the
    // range of int.
    const QString id = QString::number(displays[0].toObject().value("displayID").toInteger());
    const QImage byId = expectImage({"capture-full", "--display-id", id, "--out", file("id.png")}, file("id.png"));
    EXPECT_EQ(firstColourDifference(byId, pattern()), QString());
    const QImage byIndex = expectImage({"capture-full", "--display", "0", "--out", file("i.png")}, file("i.png"));
    EXPECT_EQ(firstColourDifference(byIndex, pattern()), QString());
}

TEST_F(CaptureCommandsWaylandTest, RegionCaptureIsTheSameCropOfTheCompositorsScreenshot)
{
    // A single screenshot serves as the reference for the whole table, which relies on the screen
    // staying unchanged while the cases run.
    const QImage screen = grim();
    // The expected rectangle is the request cut to the output. From "1800,1000,400,300" remain
    // 1920 - 1800 = 120 columns and 1080 - 1000 = 80 rows; "-50,-40,100,80" loses 50 columns and
    // 40 rows and starts at 0,0.
    const struct
    {
        const char* rect;
        QRect expected;
    } cases[] = {
        {"10,20,300,200", QRect(10, 20, 300, 200)},
        {"0,0,1,1", QRect(0, 0, 1, 1)},
        {"1919,1079,1,1", QRect(1919, 1079, 1, 1)},           // the last pixel
        {"1800,1000,120,80", QRect(1800, 1000, 120, 80)},     // touching both far edges
        {"0,0,1920,1080", QRect(0, 0, 1920, 1080)},
        {"1800,1000,400,300", QRect(1800, 1000, 120, 80)},    // past the corner: clipped, never moved
        {"-50,-40,100,80", QRect(0, 0, 50, 40)},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString out = file(QStringLiteral("region-%1.png").arg(index++));
        const QImage captured = expectImage({"capture-region", "--rect", c.rect, "--out", out}, out);
        EXPECT_EQ(firstColourDifference(captured, screen.copy(c.expected)), QString()) << c.rect;
    }
    // Wholly off the output: refused, nothing written.
    for (const char* rect : {"1920,0,100,100", "100,-500,10,10"}) {
        // "1920,0" starts one column past the last one, 1919, and "100,-500,10,10" ends far above
        // row 0, so neither contains a pixel of the output.
        const ProcessResult result = vellumix({"capture-region", "--rect", rect, "--out", file("off.png")});
        EXPECT_EQ(result.exitCode, 1) << rect;
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out().toStdString();
        EXPECT_EQ(jsonOf(result.standardError).value("error").toString(),
                  QStringLiteral("capture failed: The area lies outside the screen"))
            << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(file("off.png"))) << rect;
    }
}

TEST_F(CaptureCommandsWaylandTest, ListTargetsListsTheOutputAndWarnsThatWindowsCannotBeListed)
{
    const ProcessResult result = vellumix({"list-targets"});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QJsonObject targets = jsonOf(result.standardOutput);
    const QJsonArray displays = targets.value("displays").toArray();
    ASSERT_EQ(displays.size(), 1) << result.out().toStdString();
    const QJsonObject display = displays[0].toObject();
    EXPECT_EQ(display.value("index").toInt(), 0);
    EXPECT_EQ(display.value("width").toInt(), outputSize.width());
    EXPECT_EQ(display.value("height").toInt(), outputSize.height());
    EXPECT_GT(display.value("displayID").toInteger(), 0);
    // Our own pattern window is on screen, yet no window can be listed.
    EXPECT_EQ(targets.value("windows").toArray(), QJsonArray());
    // The command still exits with 0; the warning goes to standard error, which leaves standard
    // output as one parseable JSON object.
    const QJsonObject warning = jsonOf(result.standardError);
    EXPECT_TRUE(warning.value("warning").toString().startsWith("windows cannot be listed on Wayland"))
        << result.err().toStdString();
}

TEST_F(CaptureCommandsWaylandTest, WindowCaptureFailsWithAReasonAndWritesNothing)
{
    // The name given is this test's own program, whose window is on screen, and the expected
    // message blames the session and not a missing match.
    const ProcessResult result = vellumix({"capture-window", "--app", "CaptureCommandsWaylandTest", "--out", file("w.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out().toStdString();
    EXPECT_TRUE(jsonOf(result.standardError).value("error").toString().startsWith(
        "capture failed: window capture is not available on Wayland"))
        << result.err().toStdString();
    EXPECT_FALSE(QFile::exists(file("w.png")));
}

TEST_F(CaptureCommandsWaylandTest, ADisplayNamedByWhatIsNotANumberIsAnErrorAndNothingIsWritten)
{
    const struct
    {
        QStringList arguments;
        const char* error;
    } cases[] = {
        {{"capture-full", "--display-id", "xyz"}, "--display-id must be a whole number, not \"xyz\""},
        {{"capture-full", "--display-id", "1.5"}, "--display-id must be a whole number, not \"1.5\""},
        {{"capture-full", "--display", "xyz"}, "--display must be a whole number, not \"xyz\""},
        {{"capture-region", "--rect", "0,0,10,10", "--display-id", "7x"}, "--display-id must be a whole number, not \"7x\""},
    };
    for (const auto& c : cases) {
        // Adds the command line to the failure messages of this round, since the cases share the
        // same checks.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString out = file(QStringLiteral("named.png"));
        const ProcessResult result = vellumix(c.arguments + QStringList {"--out", out});
        EXPECT_EQ(result.exitCode, 1) << result.out().toStdString();
        EXPECT_EQ(jsonOf(result.standardError).value("error").toString(), QString::fromUtf8(c.error))
            << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(CaptureCommandsWaylandTest, DoctorNamesThePortalsFoundAndWhatEachFeatureUses)
{
    const ProcessResult result = vellumix({"doctor"});
    // Offered, yet this session's portal refuses every share: doctor tries one, and recording cannot work here.
    EXPECT_EQ(result.exitCode, 1) << result.out().toStdString() << result.err().toStdString();
    // Lines are searched for anywhere in the report, so their order and further lines are not
    // checked. They hold characters such as ✓ and →, hence the conversion from UTF-8.
    const QString report = result.out();
    for (const char* line : {
             "  screen capture:          readable ✓",
             "  screen recording:        NOT available ✗ (ScreenCast portal v4 offered, but sharing the screen failed)",
             "  → record-screen and scrolling capture: the desktop refused to share the screen.",
             "  session:                 Wayland",
             // The session's portal stack: xdg-desktop-portal with its wlroots and GTK backends.
             "  desktop portals:         Screenshot v2, ScreenCast v4, RemoteDesktop (not offered), GlobalShortcuts "
             "(not offered)",
             "  still captures:          Screenshot portal",
             "  window capture:          not available: windows cannot be listed on Wayland",
         }) {
        EXPECT_TRUE(report.contains(QString::fromUtf8(line))) << line << "\n" << report.toStdString();
    }
    EXPECT_FALSE(report.contains("X11")) << report.toStdString();
}

}  // namespace

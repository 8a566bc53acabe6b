// The capture commands end to end: the built vellumix runs against a private X display on which this test
// shows windows of known pixels, classes, titles and sizes.

#include "App/AppPreferences.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/PlatformScreen.h"
#include "Platform/UserDefaults.h"
#include "support/ProcessRunner.h"
#include "support/SplitMonitors.h"
#include "support/X11PatternWindow.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The X screen must be at least this large: grabScreen asks the root window for exactly this many
// pixels, and X answers a request reaching past the root with an error instead of an image.
const QSize screenSize(1920, 1080);

// Every pixel differs from its neighbours, so an offset of one pixel anywhere shows.
QImage makePattern(const QSize& size)
{
    // RGB32 matches QRgb in size and layout, so the loop can write whole pixels through a cast
    // scan line.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red grows by 7 per column and by 3 per row, modulo 256. Pixel (1,0) is (7,0,11) and
        // pixel (0,1) is (3,5,11), so a crop shifted by one either way cannot match.
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x / 3 + y * 5) & 0xff, ((x ^ y) * 11) & 0xff);
    }
    return image;
}

const QImage& pattern()
{
    // Made once on first use; later calls return a reference to the same image, which lives until
    // the process ends.
    static const QImage image = makePattern(screenSize);
    return image;
}

// Empty when equal, else where they first differ.
QString pixelDifference(const QImage& actualImage, const QImage& expectedImage)
{
    // Sizes come first because the loops below index both images with the bounds of one. A null
    // image has size 0x0, so a file that failed to load is reported here as a size mismatch.
    if (actualImage.size() != expectedImage.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actualImage.width()).arg(actualImage.height()).arg(expectedImage.width()).arg(expectedImage.height());
    // Bringing both to RGB32 makes the comparison independent of the format a file was loaded in,
    // and makes the casts to QRgb below valid.
    const QImage actual = actualImage.convertToFormat(QImage::Format_RGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour, so it is masked out and a
            // difference there is ignored.
            if ((a[x] & 0xffffff) != (e[x] & 0xffffff))
                return QStringLiteral("pixel (%1,%2) is %3, expected %4")
                    .arg(x).arg(y).arg(a[x] & 0xffffff, 6, 16, QLatin1Char('0')).arg(e[x] & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// The whole root window, whatever monitors the X screen is split into.
QImage grabScreen()
{
    // The connection is borrowed from Qt, so it must not be closed here.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The inner call sends the request and the outer one blocks for the answer. With nullptr for
    // the error, a null reply is the only sign of failure. The mask ~0u asks for all bit planes.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, static_cast<uint16_t>(screenSize.width()),
                      static_cast<uint16_t>(screenSize.height()), ~0u),
        nullptr);
    if (!reply)
        return {};
    // The inner QImage only wraps the reply's buffer. The copy has to be taken before the reply is
    // freed, or the returned image would point at released memory.
    const QImage image = QImage(xcb_get_image_data(reply), screenSize.width(), screenSize.height(),
                                QImage::Format_RGB32).copy();
    // xcb allocates replies with malloc and leaves them to the caller, hence free and not delete.
    std::free(reply);
    return image;
}

// Waits (bounded) until the X server shows `expected` at `where`.
bool waitForScreen(const QImage& expected, const QRect& where)
{
    // The event loop runs between polls, so windows of this process can paint meanwhile. Pixels
    // outside the given rectangle are ignored, and a failed grab counts as not shown yet because a
    // null image has the wrong size.
    return QTest::qWaitFor([&] { return pixelDifference(grabScreen().copy(where), expected).isEmpty(); }, 20000);
}

class ImageWindow : public QWidget
{
public:
    explicit ImageWindow(QImage image)
        : m_image(std::move(image))
    {
        // Qt skips clearing the background, so the image has to fill the window. The callers
        // ensure this by giving the window the size of its image.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_image); }

private:
    QImage m_image;
};

void setWindowClass(QWidget& window, const QByteArray& instance, const QByteArray& className)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    // WM_CLASS holds the instance and the class, each ended by a zero byte, and the length counts
    // both zeros. "vxprobe" with "VxProbe" gives 7 + 1 + 7 + 1 = 16 bytes.
    const QByteArray value = instance + '\0' + className + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.constData());
    // xcb buffers requests. Without the flush the property could still sit in this process when
    // another client, such as vellumix, asks for it.
    xcb_flush(x11->connection());
}

// A managed, undecorated window of one colour at a known place.
std::unique_ptr<ImageWindow> showSolidWindow(const QByteArray& className, const QString& title, const QRect& geometry,
                                             const QColor& color)
{
    // The fill has exactly the window's size, so the whole window shows one colour and a capture
    // can be compared with a plain filled image.
    QImage fill(geometry.size(), QImage::Format_RGB32);
    fill.fill(color);
    auto window = std::make_unique<ImageWindow>(fill);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setWindowTitle(title);
    window->setGeometry(geometry);
    // Equal minimum and maximum sizes ask the window manager not to resize the window, which the
    // exact size checks rely on.
    window->setFixedSize(geometry.size());
    // Creates the native window while it is still hidden, so the class can be in place before a
    // window manager first sees it being shown.
    window->winId();
    setWindowClass(*window, className.toLower(), className);
    window->show();
    // Exposed means that the window may paint, not that its pixels are on the screen yet; a test
    // that needs the pixels also calls waitForScreen. The caller owns the result, and destroying
    // it takes the window off the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 15000));
    return window;
}

QJsonObject jsonOf(const QByteArray& bytes)
{
    // Output that cannot be parsed becomes an empty object, and the checks on its values then fail
    // without a crash.
    return QJsonDocument::fromJson(bytes.trimmed()).object();
}

// Base of the other fixtures here. Folder and environment are new for each test, but the pattern
// window is static: it stays up from one test to the next until hidePattern is called.
class CaptureCommandsX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(configHome()));
        environment = QProcessEnvironment::systemEnvironment();
        // vellumix and rememberedSelection must agree on this folder, since the tests read back
        // the settings file that the command writes below it.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("LANGUAGE"));
        // Removed so that a value from the outside cannot refuse the output paths; the sandbox
        // test sets its own.
        environment.remove(QStringLiteral("VELLUMIX_SANDBOX_ROOT"));
    }

    QString configHome() const { return work.path() + QStringLiteral("/config"); }
    QString file(const QString& name) const { return work.path() + QLatin1Char('/') + name; }

    ProcessResult vellumix(const QStringList& arguments, const QString& workingDirectory = {}) const
    {
        ProcessResult result = ProcessRunner::runVellumix(arguments, environment, {}, workingDirectory);
        EXPECT_FALSE(result.crashed) << arguments.join(' ').toStdString();
        return result;
    }

    // Runs a command that must fail with `message` and print nothing on stdout.
    void expectError(const QStringList& arguments, const QString& message) const
    {
        const ProcessResult result = vellumix(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.out().toStdString();
        // The whole message is compared, so changing a text in the program means changing it here
        // too.
        EXPECT_EQ(jsonOf(result.standardError).value("error").toString(), message)
            << arguments.join(' ').toStdString() << ": " << result.err().toStdString();
    }

    // Runs an image command that must succeed; returns the written image.
    QImage expectImage(const QStringList& arguments, const QString& outText, const QString& writtenPath = {},
                       const QString& workingDirectory = {}) const
    {
        const ProcessResult result = vellumix(arguments, workingDirectory);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err().toStdString();
        const QJsonObject json = jsonOf(result.standardOutput);
        EXPECT_EQ(json.value("path").toString(), outText);
        // The two paths differ when --out is relative: the command reports what was typed, but
        // this process has another working directory and needs the full path to find the file.
        const QImage image(writtenPath.isEmpty() ? outText : writtenPath);
        EXPECT_FALSE(image.isNull()) << arguments.join(' ').toStdString();
        EXPECT_EQ(json.value("width").toInt(), image.width());
        EXPECT_EQ(json.value("height").toInt(), image.height());
        // The box is relative to the written image, so it starts at 0,0 even for a region taken
        // from the middle of the screen.
        EXPECT_EQ(json.value("bbox").toArray(), (QJsonArray{0, 0, image.width(), image.height()}));
        // The result's keys come sorted and slashes escaped.
        EXPECT_TRUE(result.standardOutput.startsWith("{\"bbox\":[0,0,")) << result.out().toStdString();
        // A bare file name has no slash to escape, so the check would fail for it without cause.
        if (outText.contains('/')) {
            EXPECT_TRUE(result.standardOutput.contains("\\/")) << result.out().toStdString();
        }
        return image;
    }

    static void showPattern()
    {
        if (!patternWindow) {
            patternWindow = new ImageWindow(pattern());
            // Bypassing the window manager keeps it from moving, resizing or decorating the
            // window, so image pixel (0,0) lands on screen pixel (0,0).
            patternWindow->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint
                                          | Qt::WindowStaysOnTopHint);
            patternWindow->setGeometry(QRect(QPoint(0, 0), screenSize));
        }
        patternWindow->show();
        // A window left over from an earlier step could lie above the pattern, so it is raised
        // even when it was already visible.
        patternWindow->raise();
        // A failure here ends only this helper. The test body continues and then reports its own
        // pixel differences as well.
        ASSERT_TRUE(waitForScreen(pattern(), QRect(QPoint(0, 0), screenSize))) << "the pattern never showed";
    }

    static void hidePattern()
    {
        // The window is kept for the next showPattern. Before the first call there is none to
        // hide.
        if (patternWindow)
            patternWindow->hide();
        QApplication::processEvents();
    }

    std::optional<StoredCaptureSelection> rememberedSelection() const
    {
        // The file is opened anew on each call, so the result reflects what the last vellumix
        // process wrote and not an earlier state held in memory.
        const std::unique_ptr<UserDefaults> defaults =
            UserDefaults::atFile(configHome() + QStringLiteral("/app.vellumix.Vellumix/defaults.json"));
        return AppPreferences(*defaults).lastCaptureSelection();
    }

    QTemporaryDir work;
    QProcessEnvironment environment;
    static inline ImageWindow* patternWindow = nullptr;
};

TEST_F(CaptureCommandsX11Test, CaptureFullIsPixelExactAndReportsThePathAsTyped)
{
    showPattern();
    // expectImage already checks the reported path and size, so only the pixels are left to
    // compare.
    const QImage image = expectImage({"capture-full", "--out", file("full.png")}, file("full.png"));
    EXPECT_EQ(pixelDifference(image, pattern()), QString());

    // A relative --out, joined form: reported exactly as typed, written below the working directory.
    const QImage relative = expectImage({"capture-full", "--out=./sub/full2.png"}, "./sub/full2.png",
                                        file("sub/full2.png"), work.path());
    EXPECT_EQ(pixelDifference(relative, pattern()), QString());
}

TEST_F(CaptureCommandsX11Test, CaptureRegionIsPixelExactAndClippedToTheDisplay)
{
    showPattern();
    struct Case
    {
        QString rect;
        QRect expected;
    };
    // The fractional case starts at 0.5, rounded down to 0, and ends at 0.5 + 10.2 = 10.7, rounded
    // up to 11, which gives 11 by 11 pixels. In " 1 ,, 2,3,4 " the empty piece is dropped and four
    // numbers remain.
    const std::vector<Case> cases{
        {"10,20,300,200", {10, 20, 300, 200}},
        {" 1 ,, 2,3,4 ", {1, 2, 3, 4}},
        {"1800,1000,400,300", {1800, 1000, 120, 80}},   // past the bottom-right corner: clipped, never moved
        {"-50,-40,100,80", {0, 0, 50, 40}},             // past the top-left corner
        {"-10,-10,5000,5000", {0, 0, 1920, 1080}},      // larger than the display on every side: all of it
        {"1919,1079,1,1", {1919, 1079, 1, 1}},          // the last pixel
        {"0.5,0.5,10.2,10.2", {0, 0, 11, 11}},          // fractions: whole pixels outward
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString out = file(QStringLiteral("region-%1.png").arg(index++));
        // The answer's size and bbox are checked against the written picture.
        const QImage image = expectImage({"capture-region", "--rect", c.rect, "--out", out}, out);
        // The pattern fills the screen from 0,0, so cropping it with the expected rectangle gives
        // the very pixels the command should have written.
        EXPECT_EQ(pixelDifference(image, pattern().copy(c.expected)), QString()) << c.rect.toStdString();
    }
}

TEST_F(CaptureCommandsX11Test, ARegionWhollyOffTheDisplayFailsAndWritesAndRemembersNothing)
{
    showPattern();
    // A successful capture comes first, so there is a stored selection that a failing command
    // could overwrite; it is compared again at the end.
    expectImage({"capture-region", "--rect", "10,20,30,40", "--out", file("first.png")}, file("first.png"));
    const std::optional<StoredCaptureSelection> before = rememberedSelection();
    ASSERT_TRUE(before.has_value());
    // Far off, and touching the display's edge or corner from outside: no pixel of the display lies in them.
    for (const QString rect : {"2000,100,400,300", "100,-5000,10,10", "1920,0,100,100", "0,1080,10,10",
                               "-100,-100,100,100", "100,-10,50,10"}) {
        // The far edges are exclusive: "-100,-100,100,100" ends just before pixel 0,0, and
        // "0,1080,10,10" starts one row below the last row, 1079.
        expectError({"capture-region", "--rect", rect, "--out", file("off.png")},
                    "capture failed: The area lies outside the screen");
        EXPECT_FALSE(QFile::exists(file("off.png"))) << rect.toStdString();
    }
    EXPECT_EQ(rememberedSelection(), before);
}

TEST_F(CaptureCommandsX11Test, AClippedRegionIsRememberedAndReplayedAsThePartCaptured)
{
    showPattern();
    const QImage region =
        expectImage({"capture-region", "--rect", "1800,1000,400,300", "--out", file("r.png")}, file("r.png"));
    EXPECT_EQ(pixelDifference(region, pattern().copy(1800, 1000, 120, 80)), QString());
    const std::optional<StoredCaptureSelection> stored = rememberedSelection();
    ASSERT_TRUE(stored && stored->area());
    // The start stays as typed while the size is cut to 1920 - 1800 = 120 and 1080 - 1000 = 80.
    // Storing the cut size makes the replay ask for the same pixels again.
    EXPECT_EQ(stored->area()->localX, 1800);
    EXPECT_EQ(stored->area()->localY, 1000);
    EXPECT_EQ(stored->area()->width, 120);
    EXPECT_EQ(stored->area()->height, 80);
    const QImage replay = expectImage({"capture-previous-region", "--out", file("p.png")}, file("p.png"));
    EXPECT_EQ(pixelDifference(replay, region), QString());
}

TEST_F(CaptureCommandsX11Test, FormatFollowsTheOutputName)
{
    showPattern();
    // The leading bytes tell the real format whatever the name says. An unreadable file gives an
    // empty array, which fails both comparisons below.
    const auto signature = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    };
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The suffix is matched without regard to case, and both spellings, jpg and jpeg, select JPEG.
    for (const QString name : {"a.jpg", "b.JPG", "c.jpeg", "d.Jpeg"}) {
        expectImage({"capture-region", "--rect", "0,0,64,48", "--out", file(name)}, file(name));
        EXPECT_TRUE(signature(file(name)).startsWith("\xff\xd8\xff")) << name.toStdString();
    }
    // Names without a JPEG suffix get PNG, including ".tiff" and no suffix at all. In "g.jpg.png"
    // only the last suffix counts.
    for (const QString name : {"e.png", "f.tiff", "g.jpg.png", "noextension"}) {
        expectImage({"capture-region", "--rect", "0,0,64,48", "--out", file(name)}, file(name));
        EXPECT_EQ(signature(file(name)), png) << name.toStdString();
    }
    // JPEG at a high quality stays close to the pixels.
    const QImage jpeg(file("a.jpg"));
    ASSERT_EQ(jpeg.size(), QSize(64, 48));
}

TEST_F(CaptureCommandsX11Test, PreviousRegionReplaysTheRememberedRegion)
{
    showPattern();
    const QImage region = expectImage({"capture-region", "--rect", "10,20,300,200", "--out", file("r.png")}, file("r.png"));
    const std::optional<StoredCaptureSelection> stored = rememberedSelection();
    ASSERT_TRUE(stored.has_value());
    // area() gives a null pointer when the selection is of another kind, so this must hold before
    // the pointer is used.
    ASSERT_NE(stored->area(), nullptr);
    // Display-local points from the display's top-left corner, in today's form.
    EXPECT_EQ(stored->area()->localX, 10);
    EXPECT_EQ(stored->area()->localY, 20);
    EXPECT_FALSE(stored->area()->measuredFromBottom);
    EXPECT_EQ(stored->area()->width, 300);
    EXPECT_EQ(stored->area()->height, 200);

    const QImage replay = expectImage({"capture-previous-region", "--out", file("p.png")}, file("p.png"));
    EXPECT_EQ(pixelDifference(replay, region), QString());
    EXPECT_EQ(pixelDifference(replay, pattern().copy(10, 20, 300, 200)), QString());
    // The replay is not stored again, and an unread flag is only a warning.
    const ProcessResult again = vellumix({"capture-previous-region", "--out", file("p2.png"), "--rect", "1,1,5,5"});
    // The extra --rect is not an error and has no effect: the remembered region is used, and the
    // stored selection is the same afterwards.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(jsonOf(again.standardError).value("warning").toString(), QStringLiteral("ignored flags: --rect"));
    EXPECT_EQ(rememberedSelection(), stored);
}

TEST_F(CaptureCommandsX11Test, NothingIsRememberedWhenRememberingIsOff)
{
    showPattern();
    {
        // The inner block destroys both settings objects before vellumix starts and reads the same
        // file.
        const std::unique_ptr<UserDefaults> defaults =
            UserDefaults::atFile(configHome() + QStringLiteral("/app.vellumix.Vellumix/defaults.json"));
        AppPreferences(*defaults).setRememberLastCaptureSelection(false);
    }
    // Turning off remembering does not stop the capture itself, which must still succeed.
    expectImage({"capture-region", "--rect", "10,20,30,40", "--out", file("r.png")}, file("r.png"));
    EXPECT_FALSE(rememberedSelection().has_value());
    expectError({"capture-previous-region", "--out", file("p.png")},
                "no previous region: run capture-region (or capture an area in the app) first");
    EXPECT_FALSE(QFile::exists(file("p.png")));
}

TEST_F(CaptureCommandsX11Test, DisplayFlagsAndRegionErrors)
{
    showPattern();
    // The one display's identifier, as list-targets gives it.
    const ProcessResult targets = vellumix({"list-targets"});
    ASSERT_EQ(targets.exitCode, 0) << targets.err().toStdString();
    const QJsonArray displays = jsonOf(targets.standardOutput).value("displays").toArray();
    ASSERT_EQ(displays.size(), 1);
    const QString id = QString::number(displays[0].toObject().value("displayID").toInteger());

    const QImage byId = expectImage({"capture-full", "--display-id", id, "--out", file("id.png")}, file("id.png"));
    EXPECT_EQ(pixelDifference(byId, pattern()), QString());
    // Naming the only display by index must give the same coordinates as naming none, so the crop
    // is taken straight from the pattern.
    const QImage byIndex = expectImage({"capture-region", "--display", "0", "--rect", "5,6,7,8", "--out", file("i.png")},
                                       file("i.png"));
    EXPECT_EQ(pixelDifference(byIndex, pattern().copy(5, 6, 7, 8)), QString());

    // --display-id wins, so --display is never read and is reported.
    const ProcessResult both = vellumix({"capture-full", "--display-id", id, "--display", "9", "--out", file("b.png")});
    // No display has index 9, so success shows that the index was not looked up once an identifier
    // was given.
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.err(), QStringLiteral("{\"warning\":\"ignored flags: --display\"}\n"));

    const QString notFound = QStringLiteral("--display-id %1 not found (see `vellumix list-targets`)");
    for (const QString& command : {QStringLiteral("capture-full"), QStringLiteral("capture-region")}) {
        // capture-region also needs a rectangle; without one the command could fail for the
        // missing flag instead of the display under test.
        const QStringList rect = command == "capture-region" ? QStringList{"--rect", "0,0,10,10"} : QStringList{};
        // With one display the range 0..<1 holds only 0, so 1 is just past the end and -1 just
        // before the start.
        expectError(QStringList{command, "--out", file("x.png"), "--display", "1"} + rect,
                    "--display 1 out of range (0..<1)");
        expectError(QStringList{command, "--out", file("x.png"), "--display", "-1"} + rect,
                    "--display -1 out of range (0..<1)");
        // 4294967296 is 2 to the power 32 and would turn into 0 if cut to 32 bits. The last two
        // values are the ends of the signed 64-bit range, and the message must repeat them digit
        // for digit.
        for (const QString badId : {"7", "4294967296", "-1", "9223372036854775807", "-9223372036854775808"})
            expectError(QStringList{command, "--out", file("x.png"), "--display-id", badId} + rect, notFound.arg(badId));
    }
    EXPECT_FALSE(QFile::exists(file("x.png")));

    expectError({"capture-region", "--out", file("x.png")}, "missing required flag --rect");
    expectError({"capture-region", "--rect", "1,2,3,4"}, "missing required flag --out");
    expectError({"capture-full"}, "missing required flag --out");
    expectError({"capture-full", "--out"}, "missing required flag --out");
    // Too few numbers, too many, text and values that are not finite share one message. 1e999
    // belongs here because it exceeds the range of a double.
    for (const QString rect : {"1,2,3", "1,2,3,4,5", "nan,0,10,10", "0,0,inf,10", "0,0,10,1e999", "a,b,c,d"})
        expectError({"capture-region", "--rect", rect, "--out", file("x.png")}, "--rect must be x,y,w,h (top-left image pixels)");
    // These are four finite numbers, so they parse, and the size check is what refuses them.
    for (const QString rect : {"0,0,0,10", "0,0,10,-1"})
        expectError({"capture-region", "--rect", rect, "--out", file("x.png")}, "--rect must have a positive width and height");
    // The display is looked up before the size is checked.
    expectError({"capture-region", "--rect", "0,0,0,10", "--display", "3", "--out", file("x.png")},
                "--display 3 out of range (0..<1)");
    EXPECT_FALSE(QFile::exists(file("x.png")));
}

TEST_F(CaptureCommandsX11Test, SandboxRefusesOutputsThatLandOutsideItsRoot)
{
    showPattern();
    const QString box = file("box");
    const QString outside = file("outside");
    ASSERT_TRUE(QDir().mkpath(box));
    ASSERT_TRUE(QDir().mkpath(outside));
    // The messages name resolved paths, so the expected texts need the canonical form in case the
    // temporary folder itself lies behind a link.
    const QString realBox = QFileInfo(box).canonicalFilePath();
    const QString realOutside = QFileInfo(outside).canonicalFilePath();
    // planted.png is never created, so this link dangles. A program that only checked the link's
    // own location would create the file in the outer folder.
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/planted.png").constData(), QFile::encodeName(box + "/evil.png").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(box + "/escape").constData()), 0);
    // The root is given with a trailing slash, but the expected messages show it without one.
    environment.insert(QStringLiteral("VELLUMIX_SANDBOX_ROOT"), box + QLatin1Char('/'));

    const QString violation = QStringLiteral("--out \"%1\" is outside the sandbox root \"%2\" (set by VELLUMIX_SANDBOX_ROOT)");
    expectError({"capture-full", "--out", box + "/evil.png"}, violation.arg(realOutside + "/planted.png", realBox));
    expectError({"capture-region", "--rect", "0,0,5,5", "--out", box + "/escape/a.png"}, violation.arg(realOutside + "/a.png", realBox));
    // Nothing has been remembered in this test, so getting the violation and not the "no previous
    // region" error shows that the path is checked first. The next command likewise names an app
    // for which no window was opened.
    expectError({"capture-previous-region", "--out", box + "/../a.png"}, violation.arg(file("a.png"), realBox));
    expectError({"capture-window", "--app", "x", "--out", file("boxes/a.png")}, violation.arg(file("boxes/a.png"), realBox));
    EXPECT_FALSE(QFile::exists(outside + "/planted.png"));
    EXPECT_FALSE(QFile::exists(outside + "/a.png"));

    // Inside the root, a relative path is written below the working directory and reported as typed.
    const QImage inside = expectImage({"capture-full", "--out", "shots/in.png"}, "shots/in.png", box + "/shots/in.png", box);
    EXPECT_EQ(pixelDifference(inside, pattern()), QString());
}

TEST_F(CaptureCommandsX11Test, DoctorReportsBothGrantsOnAReadableDisplayWithXTest)
{
    const ProcessResult result = vellumix({"doctor"});
    EXPECT_EQ(result.exitCode, 0);
    const QStringList lines = result.out().split('\n');
    ASSERT_EQ(lines.size(), 13) << result.out().toStdString();  // twelve lines and the final line break
    // The lines are compared by position, so adding or reordering a line of the report shifts the
    // indices used below.
    EXPECT_EQ(lines[1], QStringLiteral("  screen capture (X11):    readable ✓"));
    EXPECT_EQ(lines[2], QStringLiteral("  synthetic input (XTEST): available ✓"));
    EXPECT_EQ(lines[5], QStringLiteral("  session:                 X11"));
    EXPECT_EQ(lines[6], QStringLiteral("  desktop portals:         not used on X11"));
    // Nothing was asked of the portals, so none was started on the session's bus.
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")));
    for (int i = 7; i <= 11; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(":     X11")) || lines[i].endsWith(QStringLiteral(" X11")))
            << lines[i].toStdString();
    EXPECT_TRUE(result.standardError.isEmpty()) << result.err().toStdString();
}

// Two monitors side by side inside the one X screen, named L and R (RandR 1.5 monitors).
class TwoMonitorsX11Test : public CaptureCommandsX11Test
{
protected:
    void SetUp() override
    {
        CaptureCommandsX11Test::SetUp();
        // The split changes the X server, not just this process, so it would outlast the test;
        // TearDown joins the halves again for the tests that follow.
        SplitMonitors::split();
    }
    void TearDown() override { SplitMonitors::join(); }
};

TEST_F(TwoMonitorsX11Test, DisplayFlagsNameEitherMonitor)
{
    showPattern();
    const ProcessResult targets = vellumix({"list-targets"});
    ASSERT_EQ(targets.exitCode, 0) << targets.err().toStdString();
    const QJsonArray displays = QJsonDocument::fromJson(targets.standardOutput).object().value("displays").toArray();
    ASSERT_EQ(displays.size(), 2) << targets.out().toStdString();
    // The right-hand monitor, by its identifier and its index, as list-targets reports them.
    const qint64 rightID = PlatformScreen::displayIdentifier(QStringLiteral("R"));
    // The order in which the monitors are listed is not assumed: the index is taken from the entry
    // whose identifier matches the monitor R.
    QString rightIndex;
    for (const QJsonValue& display : displays) {
        // Splitting 1920 columns evenly gives 960 for either monitor.
        EXPECT_EQ(display.toObject().value("width").toInt(), 960);
        if (display.toObject().value("displayID").toInteger() == rightID)
            rightIndex = QString::number(display.toObject().value("index").toInt());
    }
    ASSERT_FALSE(rightIndex.isEmpty()) << targets.out().toStdString();
    // The pattern spans both monitors, so the right one shows its columns 960 to 1919.
    const QImage rightHalf = pattern().copy(960, 0, 960, 1080);

    const QImage byIndex = expectImage({"capture-full", "--display", rightIndex, "--out", file("i.png")}, file("i.png"));
    EXPECT_EQ(pixelDifference(byIndex, rightHalf), QString());
    const QImage byID = expectImage({"capture-full", "--display-id", QString::number(rightID), "--out", file("d.png")},
                                    file("d.png"));
    EXPECT_EQ(pixelDifference(byID, rightHalf), QString());
    // With two monitors the valid indices are 0 and 1.
    expectError({"capture-full", "--display", "2", "--out", file("x.png")}, "--display 2 out of range (0..<2)");

    // A region is in the named monitor's own pixels, and is remembered relative to that monitor. One that sticks
    // out of the monitor keeps the part on it, never pixels of its neighbour.
    const QImage region = expectImage({"capture-region", "--display-id", QString::number(rightID), "--rect",
                                       "950,20,30,40", "--out", file("r.png")}, file("r.png"));
    // Column 950 of the right monitor is screen column 960 + 950 = 1910. The monitor ends at 1920,
    // so 10 of the 30 requested columns remain.
    EXPECT_EQ(pixelDifference(region, pattern().copy(960 + 950, 20, 10, 40)), QString());
    const std::optional<StoredCaptureSelection> stored = rememberedSelection();
    ASSERT_TRUE(stored && stored->area());
    // The stored position means something only together with this identifier: 950 is local to the
    // monitor, where the screen column would be 1910.
    EXPECT_EQ(stored->area()->screenID, rightID);
    EXPECT_EQ(stored->area()->localX, 950);
    EXPECT_EQ(stored->area()->localY, 20);
    EXPECT_EQ(stored->area()->width, 10);
    const QImage replay = expectImage({"capture-previous-region", "--out", file("p.png")}, file("p.png"));
    EXPECT_EQ(pixelDifference(replay, region), QString());
    // Left of the right-hand monitor lies the left one: a region there is off the monitor named.
    expectError({"capture-region", "--display-id", QString::number(rightID), "--rect", "-200,20,100,40", "--out",
                 file("x.png")},
                "capture failed: The area lies outside the screen");
    EXPECT_FALSE(QFile::exists(file("x.png")));
}

class WindowCommandsX11Test : public CaptureCommandsX11Test
{
protected:
    void SetUp() override
    {
        CaptureCommandsX11Test::SetUp();
        // An earlier test may have left the pattern up. It covers the whole screen and stays on
        // top, so the windows shown here would be hidden behind it.
        hidePattern();
    }

    // list-targets until `ready` holds for its windows (window managers map windows asynchronously).
    QJsonObject listTargetsUntil(const std::function<bool(const QJsonArray&)>& ready) const
    {
        // Filled by the lambda on each poll, so after a timeout the last answer is still returned
        // and the caller's own checks name what is missing.
        QJsonObject json;
        (void)QTest::qWaitFor([&] {
            const ProcessResult result = vellumix({"list-targets"});
            // Checked on every poll: a single failing run fails the test even if a later one lists
            // the awaited windows.
            EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
            json = jsonOf(result.standardOutput);
            return ready(json.value("windows").toArray());
        }, 20000);
        return json;
    }

    static QJsonObject windowTitled(const QJsonArray& windows, const QString& title)
    {
        // Returns the first window with that exact title, or an empty object, which the callers
        // detect with isEmpty.
        for (const QJsonValue& window : windows) {
            if (window.toObject().value("title").toString() == title)
                return window.toObject();
        }
        return {};
    }
};

TEST_F(WindowCommandsX11Test, ListTargetsListsDisplaysAndWindowsAbove400SquarePixels)
{
    // The areas lie on both sides of the limit: 20 x 20 = 400 must be left out, while 21 x 20 =
    // 420 and 10 x 41 = 410 must be listed. Area decides and not the sides, as the third window is
    // only 10 wide.
    const auto small = showSolidWindow("VxProbe", "probe 20x20", {300, 300, 20, 20}, Qt::red);
    const auto listed = showSolidWindow("VxProbe", "probe 21x20", {400, 300, 21, 20}, Qt::green);
    const auto tall = showSolidWindow("VxProbe", "probe/tall", {500, 300, 10, 41}, Qt::blue);
    const QJsonObject json = listTargetsUntil([](const QJsonArray& windows) {
        return !windowTitled(windows, "probe 21x20").isEmpty() && !windowTitled(windows, "probe/tall").isEmpty();
    });

    const QJsonArray displays = json.value("displays").toArray();
    ASSERT_EQ(displays.size(), 1);
    const QJsonObject display = displays[0].toObject();
    // QJsonObject returns its keys sorted, so this compares the exact set of keys, and an added
    // key fails the test.
    EXPECT_EQ(display.keys(), (QStringList{"displayID", "height", "index", "width"}));
    EXPECT_EQ(display.value("index").toInt(), 0);
    EXPECT_EQ(display.value("width").toInt(), 1920);
    EXPECT_EQ(display.value("height").toInt(), 1080);
    EXPECT_GT(display.value("displayID").toInteger(), 0);

    const QJsonArray windows = json.value("windows").toArray();
    const QJsonObject window = windowTitled(windows, "probe 21x20");
    EXPECT_EQ(window.keys(), (QStringList{"app", "height", "title", "width", "windowID", "x", "y"}));
    EXPECT_EQ(window.value("app").toString(), QStringLiteral("VxProbe"));
    EXPECT_EQ(window.value("x").toInt(), 400);
    EXPECT_EQ(window.value("y").toInt(), 300);
    EXPECT_EQ(window.value("width").toInt(), 21);
    EXPECT_EQ(window.value("height").toInt(), 20);
    // The reported number is the X window identifier, the same one Qt gives this process for its
    // own window.
    EXPECT_EQ(window.value("windowID").toInteger(), static_cast<qint64>(listed->winId()));
    // The small window was shown before the other two, and both of those are listed by now, so it
    // is absent because of its size and not because it came late.
    EXPECT_TRUE(windowTitled(windows, "probe 20x20").isEmpty());
    EXPECT_EQ(windowTitled(windows, "probe/tall").value("height").toInt(), 41);

    // Pretty-printed over several lines, with slashes escaped like every other output.
    const ProcessResult result = vellumix({"list-targets", "--verbose"});
    EXPECT_EQ(result.exitCode, 0);
    // More than five line breaks tell the indented form from the single-line JSON of the other
    // commands.
    EXPECT_GT(result.standardOutput.count('\n'), 5);
    EXPECT_TRUE(result.standardOutput.contains("probe\\/tall"));
    EXPECT_EQ(result.err(), QStringLiteral("{\"warning\":\"ignored flags: --verbose\"}\n"));
}

TEST_F(WindowCommandsX11Test, CaptureWindowTakesTheLargestMatchIgnoringCase)
{
    // The areas are 300 x 200 = 60000 for alpha, 400 x 300 = 120000 for beta and 600 x 500 =
    // 300000 for the other app. The largest has another class, so choosing by size alone would
    // pick the wrong window.
    const auto alpha = showSolidWindow("VxShots", "Alpha report", {100, 100, 300, 200}, QColor(200, 30, 30));
    const auto beta = showSolidWindow("VxShots", "Beta report", {500, 100, 400, 300}, QColor(30, 160, 60));
    const auto other = showSolidWindow("OtherApp", "Beta report", {950, 420, 600, 500}, QColor(40, 60, 200));
    listTargetsUntil([](const QJsonArray& windows) {
        return !windowTitled(windows, "Alpha report").isEmpty() && windowTitled(windows, "Beta report").size() > 0;
    });
    // A listed window may not have painted yet, so the capture waits until beta's colour fills its
    // place on the screen.
    ASSERT_TRUE(waitForScreen([] { QImage i(400, 300, QImage::Format_RGB32); i.fill(QColor(30, 160, 60)); return i; }(),
                              QRect(500, 100, 400, 300)));

    const auto solid = [](const QSize& size, const QColor& color) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    };
    // Case is ignored in the class name. Both VxShots windows match, and the one with the larger
    // area is taken.
    const QImage largest = expectImage({"capture-window", "--app", "vXsHoTs", "--out", file("w.png")}, file("w.png"));
    EXPECT_EQ(pixelDifference(largest, solid({400, 300}, QColor(30, 160, 60))), QString());

    // "shots" is only a part of the class name and is enough to match. The title then narrows the
    // choice to the smaller window.
    const QImage byTitle = expectImage({"capture-window", "--app", "shots", "--window", "ALPHA", "--out", file("a.png")},
                                       file("a.png"));
    EXPECT_EQ(pixelDifference(byTitle, solid({300, 200}, QColor(200, 30, 30))), QString());

    // JPEG does not keep exact colours, so only the size is compared. It also tells this window
    // apart from the VxShots one with the same title.
    const QImage otherApp = expectImage({"capture-window", "--app", "otherapp", "--window", "beta", "--out", file("o.jpg")},
                                        file("o.jpg"));
    EXPECT_EQ(otherApp.size(), QSize(600, 500));

    // The message repeats the filters as typed and shows * for the title when --window was not
    // given, as in the next case.
    expectError({"capture-window", "--app", "vxshots", "--window", "gamma", "--out", file("n.png")},
                "capture failed: No on-screen window for app=vxshots title=gamma");
    expectError({"capture-window", "--app", "NoSuchApp", "--out", file("n.png")},
                "capture failed: No on-screen window for app=NoSuchApp title=*");
    expectError({"capture-window", "--out", file("n.png")}, "missing required flag --app");
    expectError({"capture-window", "--app", "vxshots"}, "missing required flag --out");
    EXPECT_FALSE(QFile::exists(file("n.png")));
}

TEST_F(WindowCommandsX11Test, CaptureWindowShowsTheWindowAloneWhenAnotherCoversIt)
{
    X11PatternWindow::Options coveredOptions;
    coveredOptions.geometry = QRect(200, 200, 320, 240);
    coveredOptions.instanceName = QStringLiteral("vx-covered");
    coveredOptions.className = QStringLiteral("VxCovered");
    coveredOptions.title = QStringLiteral("covered");
    X11PatternWindow covered(coveredOptions);
    ASSERT_TRUE(covered.waitUntilShown());

    // Another window lies over the lower right of it.
    X11PatternWindow::Options coverOptions;
    // The position is taken from where the covered window really is, which a window manager may
    // have changed. The offset of 120,80 leaves 320 - 120 = 200 by 240 - 80 = 160 pixels of it
    // under the cover.
    coverOptions.geometry = QRect(covered.rootGeometry().topLeft() + QPoint(120, 80), QSize(300, 300));
    // Override-redirect keeps the window manager from placing this window elsewhere, so the
    // overlap stays as computed.
    coverOptions.overrideRedirect = true;
    coverOptions.instanceName = QStringLiteral("vx-cover");
    coverOptions.className = QStringLiteral("VxCover");
    X11PatternWindow cover(coverOptions);
    ASSERT_TRUE(cover.waitUntilShown());

    const QImage shot = expectImage({"capture-window", "--app", "VxCovered", "--out", file("covered.png")}, file("covered.png"));
    // The expected image is the whole window including the covered 200 by 160 corner; a crop of
    // the screen would show the cover's pixels there and fail.
    EXPECT_EQ(pixelDifference(shot, covered.pattern()), QString());
    // The screen is as it was: the cover still shows over the window.
    EXPECT_TRUE(waitForScreen(cover.pattern(), coverOptions.geometry.intersected(QRect(0, 0, 1920, 1080))));
}

}  // namespace

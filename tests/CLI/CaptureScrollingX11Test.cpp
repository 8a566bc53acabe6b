/*
 * Runs the `capture-scrolling` command as a separate process on a real X display and compares the
 * PNG it writes, row by row, with the page a test window was painted from. A window test first
 * waits until its pixels are on the screen, then keeps its own event loop turning while the
 * command scrolls and captures, and last checks exit code, JSON, warning and image. A table of
 * cases covers the ways a capture can end: the whole page without a warning, or an exact prefix
 * with a reason. The remaining tests need no window of their own and cover refusals and time
 * limits.
 */
#include "support/PaintedOnScreen.h"
#include "support/ProcessRunner.h"
#include "support/ScrollingPageFixtures.h"
#include "support/ScrollingPageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace ScrollingPageFixtures;

// Runs the command while this process's event loop keeps running, so the test's own window can repaint and
// take the wheel events the capture posts.
ProcessResult runWhileServingWindows(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted())
        return result;
    QElapsedTimer elapsed;
    elapsed.start();
    // Neither call may block for long: while waitForFinished() waits, no window event is handled,
    // so it gets only 5 ms a round. That short wait also keeps the loop from spinning when no
    // events are pending. After 120 seconds the command counts as hung.
    while (process.state() != QProcess::NotRunning && elapsed.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(5);
    }
    // A hung command is killed and then waited for, so that the reads below find a finished
    // process. Being killed by a signal, it is reported as crashed.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // Qt defines the exit code only for a normal exit, so it means nothing when `crashed` is set.
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

// The page's rows as the PNG should hold them: RGB, the pad byte ignored.
bool sameRgb(const QImage& written, const QImage& page, int rows, QString* difference)
{
    // The PNG reader picks its own pixel format, so the written image is converted to the expected
    // one before the bytes are compared. `rows` lets the caller check just the first rows of a
    // page.
    const QImage expected = expectedStitch(page, rows);
    return sameBytes(written.convertToFormat(expected.format()), expected, difference);
}

// The script takes the command to run as its arguments, the program's path first. The directory is
// a string literal set at build time and joined to the rest by the compiler.
QString xSession()
{
    return QStringLiteral(VX_TEST_SOURCE_DIR "/support/run-in-x-session.sh");
}

}  // namespace

// The plain success case: region and view are the same 400 by 300 pixels, so what the capture sees
// is page content and nothing else.
TEST(CaptureScrollingX11Test, AutoScrollWritesTheWholeScrolledPage)
{
    constexpr int visibleHeight = 300;
    constexpr int rowsPerClick = 40;
    // The page has 300 + 40 * 25 = 1300 rows. With 300 visible, 1000 are left to scroll, which is
    // 25 full clicks of 40 rows, so the last click ends exactly at the bottom.
    const QImage page = textPage(400, visibleHeight + rowsPerClick * 25, 71);
    ScrollingPageWindow window(page, visibleHeight, rowsPerClick);
    window.move(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));
    // Exposure alone does not prove that the pixels have arrived. The command reads the screen
    // from another process, so it must not start before the page can be seen there.
    ASSERT_TRUE(waitUntilPaintedOnScreen(window));

    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("page.png"));
    const ProcessResult result = runWhileServingWindows(
        ProcessRunner::vellumixPath(),
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("200,150,400,300"),
         QStringLiteral("--out"), out});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(result.standardOutput).object();
    EXPECT_EQ(json.value(QStringLiteral("path")).toString(), out);
    EXPECT_EQ(json.value(QStringLiteral("width")).toInt(), 400);
    EXPECT_EQ(json.value(QStringLiteral("height")).toInt(), page.height());
    // The window itself must have been scrolled to its end, offset 1300 - 300 = 1000. This shows
    // that the wheel events reached it, independently of the image.
    EXPECT_EQ(window.offset(), page.height() - visibleHeight);

    QImageReader reader(out);
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull()) << reader.errorString().toStdString();
    QString difference;
    EXPECT_TRUE(sameRgb(written, page, page.height(), &difference)) << difference.toStdString();
}

namespace {

QImage statusBar(int width)
{
    // Light bar with dark marks, so its rows are detailed like a status bar's text.
    QImage bar = textPage(width, 24, 81);
    // Row 0 becomes one even grey line, an edge between the page above and the bar.
    for (int x = 0; x < width; ++x)
        bar.setPixel(x, 0, qRgb(0xb0, 0xb0, 0xb0));
    return bar;
}

// The counterpart to statusBar(): rows with almost no detail. At width 400 the darker thumb covers
// columns 30 to 199 of rows 3 to 10; the other rows are one flat colour.
QImage horizontalScrollbar(int width)
{
    QImage bar(width, 14, QImage::Format_RGB32);
    bar.fill(qRgb(0xe0, 0xe0, 0xe0));
    for (int y = 3; y < 11; ++y) {
        for (int x = 30; x < width / 2; ++x)
            bar.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
    }
    return bar;
}

// Paints `rows` rows from `from` on in one colour. The page comes by value and scanLine() detaches
// it, so the caller's image keeps its text although QImage shares its pixels. The cast needs a
// 32-bit format, and from + rows must not exceed the page's height.
QImage withBlankStretch(QImage page, int from, int rows)
{
    for (int y = from; y < from + rows; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(page.scanLine(y)), page.width(), qRgb(250, 250, 248));
    return page;
}

// Puts `bottom` directly under `top`. The result has the width of `top` and starts with undefined
// pixels, so `bottom` must be at least as wide for each pixel to be painted.
QImage stacked(const QImage& top, const QImage& bottom)
{
    QImage whole(top.width(), top.height() + bottom.height(), QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), bottom);
    return whole;
}

// One row of the table below: what the window shows, which region is captured, and what must come
// out.
struct ScrollingCase
{
    const char* name;
    QImage page;
    int visibleHeight;
    int rowsPerClick;
    // Stays in place below the view while the page scrolls; a null image means the window has
    // none.
    QImage footer;
    // Position on the screen; `region` is moved by it before it is passed as --rect.
    QPoint windowAt;
    // The region relative to the window; taller than the window reaches below it.
    QRect region;
    // The page's columns the display shows (a window sticking out of the screen is cut at its edge).
    int shownWidth;
    // What the whole capture holds below the page: the footer, or rows below the window (checked for size only).
    int rowsBelowPage;
    // Empty when the whole page must come out without a warning; else the warning that must name why the image
    // is only a prefix.
    QString warning;
};

}  // namespace

TEST(CaptureScrollingX11Test, EveryEndingIsTheWholePageOrAnExactPrefixWithItsReason)
{
    const int width = 400;
    // 300 + 40 * 20 = 1100 rows, so 20 clicks reach the end.
    const QImage text = textPage(width, 300 + 40 * 20, 91);
    // The region heights follow from the layout: 300 visible rows plus a 24-row footer make 324,
    // plus a 14-row scrollbar 314. The blank gap covers rows 420 to 779, so at offset 440 the
    // view, rows 440 to 739, holds no content to align by. The last window starts at x = 1620 on a
    // 1920-pixel display, which leaves 300 of its 400 columns visible.
    const std::vector<ScrollingCase> cases{
        {"fixed footer", text, 300, 40, statusBar(width), {200, 150}, {0, 0, width, 324}, width, 24, {}},
        {"horizontal scrollbar", text, 300, 40, horizontalScrollbar(width), {200, 150}, {0, 0, width, 314}, width, 14, {}},
        {"region taller than the view", text, 300, 40, {}, {200, 150}, {0, 0, width, 380}, width, 80, {}},
        {"periodic grid", periodicPage(width, 300 + 40 * 20, 30, 92), 300, 40, {}, {200, 150},
         {0, 0, width, 300}, width, 0, QStringLiteral("repeats at a fixed pitch")},
        // Every click shows the very same pixels: whether it scrolled cannot be told, and the warning says why.
        {"one line over and over", periodicPage(width, 300 + 40 * 20, 40, 93), 300, 40, {}, {200, 150},
         {0, 0, width, 300}, width, 0, QStringLiteral("repeats at a fixed pitch")},
        {"blank gap taller than the view", withBlankStretch(text, 420, 360), 300, 40, {}, {200, 150},
         {0, 0, width, 300}, width, 0, QStringLiteral("lost track of the content")},
        {"region partly off the screen", text, 300, 40, {}, {1920 - 300, 150}, {0, 0, width, 300}, 300, 0, {}},
    };
    QTemporaryDir folder;
    for (const ScrollingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollingPageWindow window(c.page, c.visibleHeight, c.rowsPerClick, c.footer);
        window.move(c.windowAt);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));
        ASSERT_TRUE(waitUntilPaintedOnScreen(window));

        const QRect region = c.region.translated(c.windowAt);
        const QString out = folder.filePath(QStringLiteral("page.png"));
        const ProcessResult result = runWhileServingWindows(
            ProcessRunner::vellumixPath(),
            {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"),
             QStringLiteral("%1,%2,%3,%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height()),
             QStringLiteral("--out"), out});
        window.hide();
        ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
        const QImage written = QImageReader(out).read();
        ASSERT_FALSE(written.isNull());
        // The JSON result is the same whether or not the capture stopped short.
        const QJsonObject json = QJsonDocument::fromJson(result.standardOutput).object();
        // The reported height is checked against the file, since a prefix has no height known
        // beforehand. The width is known: just the columns on the screen.
        EXPECT_EQ(json.value(QStringLiteral("height")).toInt(), written.height());
        EXPECT_EQ(json.value(QStringLiteral("width")).toInt(), c.shownWidth);

        const QImage shown = c.page.copy(0, 0, c.shownWidth, c.page.height());
        // A footer appears once, under the complete page, and not after each scrolled step.
        const QImage whole = c.footer.isNull() ? shown : stacked(shown, c.footer);
        QString difference;
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(result.err().isEmpty()) << result.err().toStdString();
            EXPECT_EQ(written.height(), c.page.height() + c.rowsBelowPage);
            // For the region taller than the view, the image has 1100 + 80 rows, but the last 80
            // show whatever lies below the window, so only the 1100 page rows are compared. With a
            // footer its rows are known too, and 1100 + 24 = 1124 are compared.
            const int compared = c.footer.isNull() ? c.page.height() : whole.height();
            EXPECT_TRUE(sameRgb(written.copy(0, 0, c.shownWidth, compared), whole, compared, &difference))
                << difference.toStdString();
        } else {
            const QJsonObject warning = QJsonDocument::fromJson(result.standardError.trimmed()).object();
            EXPECT_TRUE(warning.value(QStringLiteral("warning")).toString().contains(c.warning))
                << result.err().toStdString();
            // Strictly shorter, so a warning on a complete page fails. The rows that were written
            // must still match the page from its top: stopping early is allowed, wrong rows are
            // not.
            EXPECT_LT(written.height(), c.page.height());
            EXPECT_TRUE(sameRgb(written, whole, written.height(), &difference)) << difference.toStdString();
        }
    }
}

// The display is 1920 pixels wide: the region lies wholly to its right. Text recognition of a region refuses it
// the same way, rather than reading pixels moved in from elsewhere.
TEST(CaptureScrollingX11Test, ARegionWhollyOffItsDisplayIsRefused)
{
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("none.png"));
    for (const QString& command : {QStringLiteral("capture-scrolling"), QStringLiteral("capture-text")}) {
        SCOPED_TRACE(command.toStdString());
        // The region starts at x = 2000, 80 pixels beyond the display's right edge, so no column
        // of it can be shown.
        const ProcessResult result = ProcessRunner::runVellumix(
            {command, QStringLiteral("--rect"), QStringLiteral("2000,100,300,200"), QStringLiteral("--out"), out});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err().contains(QStringLiteral("capture failed: The area lies outside the screen")))
            << result.err().toStdString();
        EXPECT_TRUE(result.out().isEmpty()) << result.out().toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(CaptureScrollingX11Test, WithoutXTestAutoScrollIsRefusedUnlessSwitchedOff)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Goes only into the environment of the session started below; the display this test runs on
    // is untouched.
    environment.insert(QStringLiteral("VX_XVFB_XTEST"), QStringLiteral("off"));
    const QString out = folder.filePath(QStringLiteral("still.png"));
    const QStringList capture{ProcessRunner::vellumixPath(), QStringLiteral("capture-scrolling"),
                              QStringLiteral("--rect"), QStringLiteral("10,10,200,150"), QStringLiteral("--out"), out};

    const ProcessResult refused = ProcessRunner::run(xSession(), capture, environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err().contains(QStringLiteral(
        "capture failed: auto-scroll needs synthetic input")))
        << refused.err().toStdString();
    EXPECT_TRUE(refused.err().contains(QStringLiteral("or pass --no-auto-scroll")));
    EXPECT_FALSE(QFile::exists(out));

    // The same command with manual scrolling. Nobody scrolls in that session, so the idle timeout
    // of one second ends the capture, and the result is a single frame of the region's size.
    const ProcessResult manual = ProcessRunner::run(
        xSession(), capture + QStringList{QStringLiteral("--no-auto-scroll"), QStringLiteral("--idle-seconds"),
                                          QStringLiteral("1")},
        environment);
    EXPECT_EQ(manual.exitCode, 0) << manual.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(200, 150));
}

// No time at all gives the first frame, as it stands; an idle timeout that ends the capture before its first look
// has nothing to stitch.
TEST(CaptureScrollingX11Test, NoTimeAtAllGivesTheFirstFrameAndNoIdleTimeoutNoImage)
{
    QTemporaryDir folder;
    // A negative limit is no usage error; it acts like zero.
    for (const QString& seconds : {QStringLiteral("0"), QStringLiteral("-5")}) {
        SCOPED_TRACE(seconds.toStdString());
        const QString out = folder.filePath(QStringLiteral("first.png"));
        // Both rounds use the same path. Without this, the second could pass on the image left by
        // the first.
        QFile::remove(out);
        const ProcessResult result = ProcessRunner::runVellumix(
            {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("0,0,200,150"),
             QStringLiteral("--out"), out, QStringLiteral("--max-seconds"), seconds});
        EXPECT_EQ(result.exitCode, 0) << result.err().toStdString();
        EXPECT_EQ(QImage(out).size(), QSize(200, 150));
        EXPECT_TRUE(result.err().contains(QStringLiteral("reached --max-seconds"))) << result.err().toStdString();
    }
    const QString none = folder.filePath(QStringLiteral("none.png"));
    // Unlike a spent --max-seconds, which still succeeds with one frame and a message, this is a
    // failure: exit code 1 and no file.
    const ProcessResult refused = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("0,0,200,150"),
         QStringLiteral("--out"), none, QStringLiteral("--idle-seconds"), QStringLiteral("-5")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err().contains(QStringLiteral("capture failed: scrolling capture produced no image")))
        << refused.err().toStdString();
    EXPECT_FALSE(QFile::exists(none));
    // Seconds beyond any clock's range are taken as they are: the capture still ends by its idle timeout.
    const QString out = folder.filePath(QStringLiteral("huge.png"));
    // The value is far above the 9.2e18 or so that a signed 64-bit integer can hold. If it wrapped
    // round to a small or negative limit, the capture could end at once; here the idle second has
    // to end it.
    const ProcessResult huge = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("0,0,200,150"),
         QStringLiteral("--out"), out, QStringLiteral("--no-auto-scroll"), QStringLiteral("--max-seconds"),
         QStringLiteral("99999999999999999999999999"), QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    EXPECT_EQ(huge.exitCode, 0) << huge.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(200, 150));
}

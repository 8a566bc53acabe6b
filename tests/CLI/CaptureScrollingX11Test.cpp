#include "support/ProcessRunner.h"
#include "support/ScrollingPageFixtures.h"
#include "support/ScrollingPageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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
    while (process.state() != QProcess::NotRunning && elapsed.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(5);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

// The page's rows as the PNG should hold them: RGB, the pad byte ignored.
bool sameRgb(const QImage& written, const QImage& page, int rows, QString* difference)
{
    const QImage expected = expectedStitch(page, rows);
    return sameBytes(written.convertToFormat(expected.format()), expected, difference);
}

QString xSession()
{
    return QStringLiteral(VX_TEST_SOURCE_DIR "/support/run-in-x-session.sh");
}

}  // namespace

TEST(CaptureScrollingX11Test, AutoScrollWritesTheWholeScrolledPage)
{
    constexpr int visibleHeight = 300;
    constexpr int rowsPerClick = 40;
    const QImage page = textPage(400, visibleHeight + rowsPerClick * 25, 71);
    ScrollingPageWindow window(page, visibleHeight, rowsPerClick);
    window.move(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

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
    EXPECT_EQ(window.offset(), page.height() - visibleHeight);

    QImageReader reader(out);
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull()) << reader.errorString().toStdString();
    QString difference;
    EXPECT_TRUE(sameRgb(written, page, page.height(), &difference)) << difference.toStdString();
}

TEST(CaptureScrollingX11Test, WithoutXTestAutoScrollIsRefusedUnlessSwitchedOff)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VX_XVFB_XTEST"), QStringLiteral("off"));
    const QString out = folder.filePath(QStringLiteral("still.png"));
    const QStringList capture{ProcessRunner::vellumixPath(), QStringLiteral("capture-scrolling"),
                              QStringLiteral("--rect"), QStringLiteral("10,10,200,150"), QStringLiteral("--out"), out};

    const ProcessResult refused = ProcessRunner::run(xSession(), capture, environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err().contains(QStringLiteral(
        "capture failed: auto-scroll needs Accessibility permission for Vellumix")))
        << refused.err().toStdString();
    EXPECT_TRUE(refused.err().contains(QStringLiteral("or pass --no-auto-scroll")));
    EXPECT_FALSE(QFile::exists(out));

    const ProcessResult manual = ProcessRunner::run(
        xSession(), capture + QStringList{QStringLiteral("--no-auto-scroll"), QStringLiteral("--idle-seconds"),
                                          QStringLiteral("1")},
        environment);
    EXPECT_EQ(manual.exitCode, 0) << manual.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(200, 150));
}

TEST(CaptureScrollingX11Test, NonPositiveDurationsEndAtOnceWithoutAnImage)
{
    QTemporaryDir folder;
    for (const QStringList& flags : {QStringList{QStringLiteral("--max-seconds"), QStringLiteral("0")},
                                     QStringList{QStringLiteral("--idle-seconds"), QStringLiteral("-5")}}) {
        const QString out = folder.filePath(QStringLiteral("none.png"));
        const ProcessResult result = ProcessRunner::runVellumix(
            QStringList{QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("0,0,200,150"),
                        QStringLiteral("--out"), out}
            + flags);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err().contains(QStringLiteral("capture failed: scrolling capture produced no image")))
            << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // Seconds beyond any clock's range are taken as they are: the capture still ends by its idle timeout.
    const QString out = folder.filePath(QStringLiteral("huge.png"));
    const ProcessResult huge = ProcessRunner::runVellumix(
        {QStringLiteral("capture-scrolling"), QStringLiteral("--rect"), QStringLiteral("0,0,200,150"),
         QStringLiteral("--out"), out, QStringLiteral("--no-auto-scroll"), QStringLiteral("--max-seconds"),
         QStringLiteral("99999999999999999999999999"), QStringLiteral("--idle-seconds"), QStringLiteral("1")});
    EXPECT_EQ(huge.exitCode, 0) << huge.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(200, 150));
}

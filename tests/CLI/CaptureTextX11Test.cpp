/*
 * Checks on a live X11 screen that the capture-text command reads back text this process shows.
 * The fixture puts a frameless label with a known sentence on screen and waits until it is
 * painted; each test then starts the executable as a child process and compares its JSON output,
 * exit code and warnings. The window belongs to the test process, so events have to be handled
 * here while the child runs.
 */
#include "support/PaintedOnScreen.h"
#include "support/ProcessRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The line break is part of the check: the region and window tests expect it in the result, and
// the --no-linebreaks test expects a space in its place.
const QString kText = QStringLiteral("Invoice 2031 is due on Friday\nPlease pay by bank transfer");

// A plain window of large black text at a known place; it paints while the command line runs.
class TextWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label.setWindowTitle(QStringLiteral("Recognition target"));
        label.setText(kText);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the letters equally large whatever DPI the screen reports.
        font.setPixelSize(30);
        label.setFont(font);
        label.setStyleSheet(QStringLiteral("background: white; color: black; padding: 24px;"));
        label.setWindowFlag(Qt::FramelessWindowHint);
        label.move(200, 150);
        label.resize(700, 180);
        label.show();
        // An exposed window may not have its pixels on screen yet, so a second wait follows. A
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label, 15000));
        ASSERT_TRUE(waitUntilPaintedOnScreen(label));
    }

    // Runs vellumix while this process keeps painting its window.
    ProcessResult run(const QStringList& arguments)
    {
        QProcess process;
        process.start(ProcessRunner::vellumixPath(), arguments);
        QElapsedTimer clock;
        clock.start();
        // Turns between this window's events and short waits for the child; one long blocking wait
        // would leave the label unable to repaint while it is captured. After 120 seconds the loop
        // gives up, and the QProcess destructor kills a child that still runs.
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(10);
        }
        ProcessResult result;
        result.exitCode = process.exitCode();
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = process.readAllStandardError();
        return result;
    }

    // Output that is not a JSON object gives an empty object, so a lookup returns an empty string
    // and the comparison fails without a crash.
    static QJsonObject json(const QByteArray& line) { return QJsonDocument::fromJson(line.trimmed()).object(); }

    QLabel label;
    QTemporaryDir folder;
};

TEST_F(TextWindowFixture, recognisesTheTextOfARegionAndWritesItFirst)
{
    // Read back from the window, since a window manager may not honour the requested position. At
    // the place SetUp asks for, rect is "200,150,700,180".
    const QRect frame = label.frameGeometry();
    const QString rect = QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    const QString output = folder.filePath(QStringLiteral("region.png"));
    const ProcessResult result = run({QStringLiteral("capture-text"), QStringLiteral("--rect"), rect, QStringLiteral("--display"),
                                      QStringLiteral("0"), QStringLiteral("--out"), output});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    const QJsonObject object = json(result.standardOutput);
    EXPECT_EQ(object.value(QStringLiteral("text")).toString(), kText);
    EXPECT_EQ(object.value(QStringLiteral("path")).toString(), output);
    // An unreadable or missing file gives an invalid size, which differs from the frame's.
    EXPECT_EQ(QImageReader(output).size(), frame.size());
}

TEST_F(TextWindowFixture, regionWinsOverWindowAndNoLinebreaksCollapses)
{
    const QRect frame = label.frameGeometry();
    const QString rect = QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    // The same --app name alone makes the command fail in the last test, so success here shows
    // that --rect took precedence.
    const ProcessResult result = run({QStringLiteral("capture-text"), QStringLiteral("--app"), QStringLiteral("no-such-app"),
                                      QStringLiteral("--rect"), rect, QStringLiteral("--no-linebreaks")});
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    // replace() changes its string in place, hence the copy of the constant.
    EXPECT_EQ(json(result.standardOutput).value(QStringLiteral("text")).toString(), QString(kText).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    EXPECT_EQ(result.standardError, QByteArray(R"({"warning":"ignored flags: --app"})" "\n"));
}

TEST_F(TextWindowFixture, recognisesTheTextOfAnApplicationWindow)
{
    // The window belongs to this test program, whatever the program holding this file is called.
    const ProcessResult result = run({QStringLiteral("capture-text"), QStringLiteral("--app"), QCoreApplication::applicationName(),
                                      QStringLiteral("--window"), QStringLiteral("recognition")});
    // "recognition" found the title "Recognition target", so the title filter accepts a part of
    // the title and ignores case.
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_EQ(json(result.standardOutput).value(QStringLiteral("text")).toString(), kText);

    const ProcessResult missing = run({QStringLiteral("capture-text"), QStringLiteral("--app"), QStringLiteral("no-such-app")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    // Without --window the message shows the title filter as an asterisk.
    EXPECT_EQ(json(missing.standardError).value(QStringLiteral("error")).toString(),
              QStringLiteral("capture failed: No on-screen window for app=no-such-app title=*"));
}

}  // namespace

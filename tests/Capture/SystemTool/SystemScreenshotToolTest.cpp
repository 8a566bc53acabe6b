/*
 * Feeds the screenshot tool wrapper small shell scripts in place of the real program and checks
 * what their exit status and output file turn into: an image, an empty result or a CaptureError. A
 * FakeTool points VELLUMIX_SCREENCAPTURE at its script while it lives, so a runTool() call that
 * relies on it belongs inside its scope; one test sets the variable by hand to a path that does
 * not exist. After a run, leftoverPngs() looks in the application's private temporary directory
 * for output files that were not removed.
 */
#include "Capture/CaptureError.h"
#include "Capture/SystemTool/SystemScreenshotTool.h"
#include "Platform/AppPaths.h"
#include "Platform/Imaging/RawImageFile.h"
#include "Utilities/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in for the screenshot tool: a shell script that does what the test asks with the path it is given.
class FakeTool
{
public:
    explicit FakeTool(const QString& body)
    {
        m_path = m_folder.filePath(QStringLiteral("fake-screencapture"));
        QFile script(m_path);
        script.open(QIODevice::WriteOnly);
        // The loop runs through the arguments and leaves the last one in `last`: for `-i -w -x -R
        // /tmp/a.raw` the test's body finds /tmp/a.raw in `out`.
        script.write("#!/bin/sh\nfor last; do :; done\nout=\"$last\"\n");
        script.write(body.toUtf8());
        // Closed before use, so that the buffered text is on disk and the kernel does not refuse
        // to run a file that is still open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("VELLUMIX_SCREENCAPTURE", QFile::encodeName(m_path));
    }
    ~FakeTool() { qunsetenv("VELLUMIX_SCREENCAPTURE"); }

    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

std::optional<QImage> runTool()
{
    return waitForTask(SystemScreenshotTool::captureWithSystemTool({QStringLiteral("-i"), QStringLiteral("-w"), QStringLiteral("-x")},
                                                                   CaptureMode::window, QStringLiteral("ABCD1234")));
}

QStringList leftoverPngs()
{
    return QDir(AppPaths::privateTemporaryDirectory()).entryList({QStringLiteral("*.png"), QStringLiteral("*.raw")}, QDir::Files);
}

}  // namespace

TEST(SystemScreenshotTool, ExitStatusAndOutputFileDecideTheResult)
{
    QImage pattern(40, 30, QImage::Format_RGB32);
    pattern.fill(QColor(10, 200, 30));
    QTemporaryDir fixtures;
    // One differing pixel in each column, at row x modulo 30, so column 30 starts again at row 0;
    // a mirrored or shifted image would not compare equal.
    for (int x = 0; x < pattern.width(); ++x)
        pattern.setPixel(x, x % pattern.height(), qRgb(x * 6, 0, 255));
    const QString png = fixtures.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(pattern.save(png));
    const QString raw = fixtures.filePath(QStringLiteral("shot.raw"));
    ASSERT_TRUE(RawImageFile::write(pattern, raw));

    struct Case {
        const char* name;
        QString body;
        bool image;
    };
    // A status other than 0 outweighs a good file, and status 0 with a missing or empty file
    // counts as no picture, not as an error.
    const Case cases[] = {
        {"cancelled", QStringLiteral("exit 1\n"), false},
        {"failed after writing", QStringLiteral("cp '%1' \"$out\"; exit 2\n").arg(png), false},
        {"success without a file", QStringLiteral("exit 0\n"), false},
        {"success with an empty file", QStringLiteral(": > \"$out\"; exit 0\n"), false},
        {"success with a PNG", QStringLiteral("cp '%1' \"$out\"; exit 0\n").arg(png), true},
        {"success with the uncompressed hand-over", QStringLiteral("cp '%1' \"$out\"; exit 0\n").arg(raw), true},
    };
    for (const Case& c : cases) {
        FakeTool tool(c.body);
        const std::optional<QImage> image = runTool();
        EXPECT_EQ(image.has_value(), c.image) << c.name;
        if (image) {
            // Loading may give another pixel format than the fixture's, and QImage compares
            // formats too, so both sides are brought to RGB32 first.
            EXPECT_EQ(image->convertToFormat(QImage::Format_RGB32), pattern) << c.name;
        }
        EXPECT_TRUE(leftoverPngs().isEmpty()) << c.name;
    }
}

TEST(SystemScreenshotTool, UnreadableOutputAndMissingToolAreCaptureErrors)
{
    {
        FakeTool tool(QStringLiteral("echo 'not a picture' > \"$out\"; exit 0\n"));
        try {
            runTool();
            FAIL() << "expected an error";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Failed to load screenshot image"));
        }
        EXPECT_TRUE(leftoverPngs().isEmpty());
    }
    qputenv("VELLUMIX_SCREENCAPTURE", "/nonexistent/vellumix-screencapture");
    try {
        runTool();
        FAIL() << "expected an error";
    } catch (const CaptureError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to launch vellumix-screencapture: "))) << qPrintable(error.message());
    }
    qunsetenv("VELLUMIX_SCREENCAPTURE");
}

TEST(SystemScreenshotTool, ArgumentsEndWithTheOutputPath)
{
    QTemporaryDir fixtures;
    const QString log = fixtures.filePath(QStringLiteral("arguments"));
    FakeTool tool(QStringLiteral("echo \"$@\" > '%1'; exit 1\n").arg(log));
    EXPECT_FALSE(runTool());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(file.readAll()).trimmed();
    // runTool() passes the first three arguments; -R and the path after it are added by the
    // wrapper.
    EXPECT_TRUE(line.startsWith(QStringLiteral("-i -w -x -R ") + AppPaths::privateTemporaryDirectory() + QLatin1Char('/')));
    EXPECT_TRUE(line.endsWith(QStringLiteral(".raw")));
}

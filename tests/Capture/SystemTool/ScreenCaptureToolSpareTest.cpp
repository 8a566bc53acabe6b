// Which tool an area capture goes to: the waiting spare, or one started for it when the spare cannot serve.
// Both are shell scripts here that write images of their own colour; the real tool runs in
// ScreenCaptureToolSpareX11Test.

#include "Capture/Screens.h"
#include "Capture/SystemTool/ScreenCaptureToolSpare.h"
#include "Capture/SystemTool/SystemScreenshotTool.h"
#include "Platform/AppPaths.h"
#include "Utilities/WaitForTask.h"
#include "support/FakeScreenSource.h"
#include "support/OverlayX11Session.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class ScreenCaptureToolSpareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source->addScreen(1, Rect(0, 0, 1920, 1080));
        for (const auto& [name, color] : {std::pair{"spare", Qt::green}, std::pair{"started", Qt::red}}) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(color);
            ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)))));
        }
        // The tool started for a capture writes red and says it took an area at (2, 3).
        writeScript(QStringLiteral("started"), QStringLiteral("cp '%1' \"$out\"\necho '%2'\n")
                                                   .arg(folder.filePath("started.png"), areaLine(2)));
        qputenv("VELLUMIX_SCREENCAPTURE", QFile::encodeName(folder.filePath(QStringLiteral("started"))));
    }
    void TearDown() override { qunsetenv("VELLUMIX_SCREENCAPTURE"); }

    // A script that runs `body` with $out set to its last argument.
    QString writeScript(const QString& name, const QString& body)
    {
        const QString path = folder.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor last; do :; done\nout=\"$last\"\n");
        script.write(body.toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // A spare that writes green after the start line and says it took an area at (1, 3); `beforeReady` runs
    // first (and may end it).
    QString spareScript(const QString& beforeReady = {})
    {
        return writeScript(QStringLiteral("spare"),
                           QStringLiteral("echo \"$@\" >> '%1'\n%2echo ready\nread line\n"
                                          "[ \"$line\" = start ] || exit 1\ncp '%3' \"$out\"\necho '%4'\n")
                               .arg(folder.filePath(QStringLiteral("spare-arguments")), beforeReady,
                                    folder.filePath(QStringLiteral("spare.png")), areaLine(1)));
    }
    static QString areaLine(double localX)
    {
        return QString::fromUtf8(StoredCaptureSelection(StoredCaptureSelection::Area{localX, 3, 40, 30, 1}).encode());
    }
    // The colour of the captured image; nothing when there is none. `reportedX` is where the tool said the area
    // was.
    std::optional<QRgb> capture(ScreenCaptureToolSpare* spare)
    {
        const auto result = waitForTask(SystemScreenshotTool::captureAreaWithSystemTool(QStringLiteral("SPARE002"), spare));
        reportedX.reset();
        if (!result)
            return std::nullopt;
        if (result->storedSelection && result->storedSelection->area())
            reportedX = result->storedSelection->area()->localX;
        return result->image.pixel(0, 0) & 0xffffff;
    }
    QStringList spareArguments()
    {
        QFile file(folder.filePath(QStringLiteral("spare-arguments")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeScreenSource> source = std::make_shared<FakeScreenSource>();
    Screens screens{source};
    std::optional<double> reportedX;
    static constexpr QRgb spareGreen = 0x00ff00;
    static constexpr QRgb startedRed = 0xff0000;
};

}  // namespace

TEST_F(ScreenCaptureToolSpareTest, TheReadySpareTakesTheCaptureAndAnotherIsStartedAfterIt)
{
    ScreenCaptureToolSpare spare(screens, spareScript(), std::chrono::milliseconds(0));
    spare.launch();
    ASSERT_TRUE(OverlayX11Session::waitUntil([&] { return spare.isReady(); }));
    const qint64 first = spare.processId();
    EXPECT_EQ(capture(&spare), spareGreen);
    EXPECT_EQ(reportedX, 1) << "the area comes from the spare";
    ASSERT_TRUE(OverlayX11Session::waitUntil([&] { return spare.isReady(); }));
    EXPECT_NE(spare.processId(), first);
    EXPECT_EQ(capture(&spare), spareGreen);

    // Each spare writes to an output of its own in the private folder, which is gone with the capture.
    const QStringList arguments = spareArguments();
    ASSERT_GE(arguments.size(), 2);
    const QString prefix = QStringLiteral("-i -s -x -W -R ") + AppPaths::privateTemporaryDirectory() + QLatin1Char('/');
    EXPECT_TRUE(arguments[0].startsWith(prefix) && arguments[0].endsWith(QStringLiteral(".raw"))) << arguments[0].toStdString();
    EXPECT_NE(arguments[0], arguments[1]);
    EXPECT_FALSE(QFile::exists(arguments[0].section(QLatin1Char(' '), -1)));
}

TEST_F(ScreenCaptureToolSpareTest, WithoutAServingSpareTheToolIsStartedForTheCapture)
{
    struct Case
    {
        const char* name;
        QString beforeReady;
        std::function<void(FakeScreenSource&)> changeScreens;
    };
    const Case cases[] = {
        {"the spare ended", QStringLiteral("exit 2\n"), {}},
        {"the monitors changed",
         {},
         [](FakeScreenSource& monitors) {
             monitors.addScreen(2, Rect(1920, 0, 1280, 1024));
             monitors.announceChange();
         }},
        {"the spare is not executable", QStringLiteral("exit 2\n"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = spareScript(c.beforeReady);
        if (QString::fromLatin1(c.name) == QStringLiteral("the spare is not executable"))
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ScreenCaptureToolSpare spare(screens, program, std::chrono::milliseconds(0));
        spare.launch();
        OverlayX11Session::waitUntil([&] { return spare.isReady(); }, 1000);
        const qint64 waiting = spare.processId();
        if (c.changeScreens)
            c.changeScreens(*source);
        EXPECT_EQ(capture(&spare), startedRed);
        if (waiting) {
            EXPECT_TRUE(OverlayX11Session::waitUntil([waiting] { return !QFile::exists(QStringLiteral("/proc/%1").arg(waiting)); }));
        }
    }
    EXPECT_EQ(capture(nullptr), startedRed);
    EXPECT_EQ(reportedX, 2) << "the area comes from the tool started for the capture";
}

TEST_F(ScreenCaptureToolSpareTest, AnUnusedSpareIsEndedWithItsOwner)
{
    qint64 waiting = 0;
    {
        ScreenCaptureToolSpare spare(screens, spareScript(), std::chrono::milliseconds(0));
        spare.launch();
        ASSERT_TRUE(OverlayX11Session::waitUntil([&] { return spare.isReady(); }));
        waiting = spare.processId();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(waiting)));
}

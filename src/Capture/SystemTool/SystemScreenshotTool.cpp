#include "Capture/SystemTool/SystemScreenshotTool.h"

#include "Capture/CaptureError.h"
#include "Capture/SystemTool/ScreenCaptureToolSpare.h"
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"
#include "Platform/AppPaths.h"
#include "Platform/Imaging/RawImageFile.h"
#include "Utilities/L10n.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QUuid>

namespace {

constexpr auto kToolName = "vellumix-screencapture";
// The largest image taken over from the tool, as for any image we read (Qt's reader refuses more by default).
constexpr qint64 kMaximumImageBytes = 1024LL * 1024 * 1024;

struct LaunchFailure
{
    QString description;
};

// Deletes the tool's output whatever way the capture ends.
struct RemoveOnExit
{
    QString path;
    ~RemoveOnExit()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

QImage loadImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CaptureError::captureFailed(L10n::tr("Failed to load screenshot image"));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CaptureError::captureFailed(L10n::tr("Failed to load screenshot image"));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(int(kMaximumImageBytes / (1024 * 1024)));
    if (!reader.canRead())
        throw CaptureError::captureFailed(L10n::tr("Failed to load screenshot image"));
    QImage image = reader.read();
    if (image.isNull())
        throw CaptureError::captureFailed(L10n::tr("Failed to decode screenshot image"));
    return image;
}

// The tool's answer: its image when it exited 0 and wrote one, else nothing.
std::optional<QImage> toolOutputImage(int status, const QString& path)
{
    const SystemScreenshotTool::FileInfo info = SystemScreenshotTool::fileInfo(path);
    if (status != 0 || !info.exists || info.size == 0)
        return std::nullopt;
    const QImage mapped = RawImageFile::map(path, kMaximumImageBytes);
    if (!mapped.isNull())
        return mapped;
    return loadImage(path);  // a tool that wrote a PNG instead
}

// What a run of the tool left: its image, and what it printed (where an area was).
struct ToolRun
{
    std::optional<QImage> image;
    QByteArray output;
};

QCoro::Task<ToolRun> captureWithSpare(ScreenCaptureToolSpare::Taken spare)
{
    const RemoveOnExit output{spare.outputPath};
    const int status = co_await SystemScreenshotTool::exitStatus(*spare.process);
    co_return ToolRun{toolOutputImage(status, output.path), spare.process->readAllStandardOutput()};
}

QCoro::Task<ToolRun> runTool(QStringList arguments)
{
    const QString folder = AppPaths::privateTemporaryDirectory();
    if (folder.isEmpty()) {
        throw CaptureError::captureFailed(L10n::tr(
            "The screenshot tool needs a private temporary folder, and none could be made in %1.",
            {AppPaths::sharedTemporaryRoot()}));
    }
    const RemoveOnExit output{QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                    + QStringLiteral(".raw"))};
    QProcess process;
    process.setProgram(SystemScreenshotTool::executablePath());
    // Our own tool hands the pixels over uncompressed ("-R"), to be mapped rather than decoded, and says on
    // stdout which area it took; a failure's reason goes where ours does.
    process.setArguments(arguments << QStringLiteral("-R") << output.path);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    int status = -1;
    try {
        status = co_await SystemScreenshotTool::run(process);
    } catch (const LaunchFailure& failure) {
        throw CaptureError::captureFailed(L10n::tr("Failed to launch vellumix-screencapture: %1",
                                                       {failure.description}));
    }
    co_return ToolRun{toolOutputImage(status, output.path), process.readAllStandardOutput()};
}

// Has the spare make its next one once the capture is over, however it ends.
struct RelaunchSpareOnExit
{
    ScreenCaptureToolSpare* spare;
    ~RelaunchSpareOnExit()
    {
        if (spare)
            spare->launchLater();
    }
};

}  // namespace

QString SystemScreenshotTool::executablePath()
{
    const QString overridden = qEnvironmentVariable("VELLUMIX_SCREENCAPTURE");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kToolName));
}

QString SystemScreenshotTool::spareExecutablePath()
{
    if (!qEnvironmentVariableIsEmpty("VELLUMIX_SCREENCAPTURE"))
        return {};
    return executablePath();
}

SystemScreenshotTool::FileInfo SystemScreenshotTool::fileInfo(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {false, -1};
    return {true, info.isFile() ? info.size() : -1};
}

QCoro::Task<int> SystemScreenshotTool::run(QProcess& process)
{
    // A program that cannot start would only be noticed when the wait for its start times out (30 s).
    const QFileInfo program(process.program());
    if (!program.isFile() || !program.isExecutable())
        throw LaunchFailure{QStringLiteral("%1 is not an executable file").arg(process.program())};
    const bool started = co_await qCoro(process).start();
    if (!started)
        throw LaunchFailure{process.errorString()};
    co_return co_await exitStatus(process);
}

QCoro::Task<int> SystemScreenshotTool::exitStatus(QProcess& process)
{
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(process).waitForFinished(-1);
    co_return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QCoro::Task<std::optional<QImage>> SystemScreenshotTool::captureWithSystemTool(QStringList arguments, CaptureMode,
                                                                               QString)
{
    co_return (co_await runTool(std::move(arguments))).image;
}

QCoro::Task<std::optional<SystemToolAreaCaptureResult>> SystemScreenshotTool::captureAreaWithSystemTool(
    QString, ScreenCaptureToolSpare* spare)
{
    const RelaunchSpareOnExit relaunch{spare};
    std::optional<ScreenCaptureToolSpare::Taken> taken = spare ? spare->takeAndStart() : std::nullopt;
    ToolRun run;
    if (taken) {
        run = co_await captureWithSpare(std::move(*taken));
    } else {
        QStringList arguments;
        arguments << QStringLiteral("-i") << QStringLiteral("-s") << QStringLiteral("-x");
        run = co_await runTool(std::move(arguments));
    }
    if (!run.image)
        co_return std::nullopt;
    co_return SystemToolAreaCaptureResult{*run.image, ScreenCaptureToolArguments::reportedArea(run.output)};
}

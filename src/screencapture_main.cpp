// vellumix-screencapture: the interactive screenshot tool that the application runs as a child process
// ("-i -s -x FILE" for an area, "-i -w -x FILE" for a window). Exit 0 with a PNG at FILE (a RawImageFile with
// the application's private "-R"), 1 when the user cancelled, 2 on an error, which is described on stderr.

#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"
#include "Platform/Imaging/RawImageFile.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenSource.h"
#include "Platform/SystemLog.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "UI/Overlay/ScreenCaptureToolSession.h"
#include "Utilities/LocalizedError.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

using ScreenCaptureToolArguments::ExitStatus;

int fail(const QString& message)
{
    std::fprintf(stderr, "vellumix-screencapture: %s\n", message.toLocal8Bit().constData());
    return ExitStatus::failed;
}

QCoro::Task<int> captureAndWrite(ScreenCaptureToolSession& session, ScreenCaptureToolArguments::Request request)
{
    try {
        const std::optional<QImage> image = co_await session.run(request.selection);
        if (!image)
            co_return ExitStatus::cancelled;
        if (request.format == ScreenCaptureToolArguments::OutputFormat::raw) {
            if (!RawImageFile::write(*image, request.outputPath))
                throw ExportError::writeFailed();
        } else {
            ExportManager::writeImage(*image, request.outputPath, ImageFormat::png());
        }
        co_return ExitStatus::captured;
    } catch (const LocalizedError& error) {
        co_return fail(error.errorDescription());
    } catch (const std::exception& error) {
        co_return fail(QString::fromLocal8Bit(error.what()));
    }
}

QCoro::Task<> runThenQuit(ScreenCaptureToolSession& session, ScreenCaptureToolArguments::Request request)
{
    const int status = co_await captureAndWrite(session, std::move(request));
    // The answer is complete: the file is written and closed, the overlay is gone and the input released. The
    // caller waits on this exit, so leave at once instead of tearing Qt and the X connection down first; the
    // server frees whatever the connection still holds.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto parsed = ScreenCaptureToolArguments::parse(arguments);
    if (const auto* refusal = std::get_if<ScreenCaptureToolArguments::Refusal>(&parsed))
        return fail(refusal->message);
    const auto request = std::get<ScreenCaptureToolArguments::Request>(parsed);

    // The journal only: stderr carries nothing but the reason of a failure.
    SystemLog::install(SystemLog::Mode::commandLine);
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    // Without a reachable X display Qt's X11 platform would abort: say why instead.
    try {
        platform->stillImageGrabber();
    } catch (const PlatformCaptureError& error) {
        return fail(error.reason());
    }
    // The overlay needs real windows on that display, whatever platform the caller's environment names.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const Screens screens(platform->createScreenSource());
    const ScreenCaptureService service(*platform, screens);
    ScreenCaptureToolSession session(*platform, screens, service);
    QCoro::Task<> running;
    // Started inside the event loop, so that an early ending's exit() is not lost before exec().
    QTimer::singleShot(0, &application, [&] { running = runThenQuit(session, request); });
    return QApplication::exec();
}

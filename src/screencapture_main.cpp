// vellumix-screencapture: the interactive screenshot tool that the application runs as a child process
// ("-i -s -x FILE" for an area, "-i -w -x FILE" for a window). Exit 0 with a PNG at FILE (a RawImageFile with
// the application's private "-R", which also reports an area's place on stdout), 1 when the user cancelled, 2 on
// an error, which is described on stderr.
// With the application's private "-W" it is a spare: it readies everything, says so on stdout and waits for its
// parent's start line before it freezes the screens (ScreenCaptureToolArguments.h).

#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"
#include "Platform/ImageMemoryReuse.h"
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
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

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
        const std::optional<ScreenCaptureToolSession::Capture> capture = co_await session.run(request.selection);
        if (!capture)
            co_return ExitStatus::cancelled;
        if (request.format == ScreenCaptureToolArguments::OutputFormat::raw) {
            if (!RawImageFile::write(capture->image, request.outputPath))
                throw ExportError::writeFailed();
            // The application remembers the area from this line, not from where the pointer went.
            if (capture->area) {
                const QByteArray line = ScreenCaptureToolArguments::areaLine(*capture->area);
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            }
        } else {
            ExportManager::writeImage(capture->image, request.outputPath, ImageFormat::png());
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

// A spare's first line on stdin: true for the start line; false for anything else or the end of the input.
// Called when stdin is readable, so each read returns at once.
std::optional<bool> readStartLine(QByteArray& received)
{
    char buffer[64];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
        return std::nullopt;
    if (count <= 0)
        return false;
    received.append(buffer, count);
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return received.size() > qsizetype(sizeof ScreenCaptureToolArguments::startLine) ? std::optional<bool>(false)
                                                                                        : std::nullopt;
    return received.left(end) == QByteArray(ScreenCaptureToolArguments::startLine);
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
    if (request.waitsForStart) {
        // A spare whose parent has gone has no one to answer: it ends without a word (and without showing
        // anything), also when the parent went before this line.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            return ScreenCaptureToolArguments::ExitStatus::cancelled;
        // The grabs and the overlay's images reuse the memory of those made while it got ready.
        ImageMemoryReuse::keepLargeBuffersForReuse();
    }

    // The journal only: stderr carries nothing but the reason of a failure.
    SystemLog::install(SystemLog::Mode::commandLine);
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    if (request.waitsForStart)
        platform->keepScreenMemoryForReuse();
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
    if (!request.waitsForStart) {
        // Started inside the event loop, so that an early ending's exit() is not lost before exec().
        QTimer::singleShot(0, &application, [&] { running = runThenQuit(session, request); });
        return QApplication::exec();
    }

    // The painter's helper threads, started while getting ready, are kept for the start however late it comes.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    session.prepare();
    std::printf("%s\n", ScreenCaptureToolArguments::readyLine);
    std::fflush(stdout);
    QByteArray received;
    QSocketNotifier startLine(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&startLine, &QSocketNotifier::activated, &application, [&] {
        const std::optional<bool> start = readStartLine(received);
        if (!start)
            return;
        startLine.setEnabled(false);
        if (!*start)
            std::_Exit(ScreenCaptureToolArguments::ExitStatus::cancelled);
        running = runThenQuit(session, request);
    });
    return QApplication::exec();
}

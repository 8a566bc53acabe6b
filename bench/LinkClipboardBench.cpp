#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

// From `vellumix 'vellumix://capture-fullscreen?action=copy'` started in a shell to the running application
// owning the clipboard with the screenshot, on a real X server and session bus (run through
// bench/scripts/link-clipboard-bench.sh). The launch hands the link over and ends; the application parses it,
// captures the display under the pointer and takes the clipboard. The application runs as its own process with
// a home of its own, started once before the first measurement.
//
// The path of the built `vellumix` is taken from $VELLUMIX.

namespace {

void spin(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The CLIPBOARD selection's owner as the X server knows it now.
class SelectionOwner
{
public:
    SelectionOwner() : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 9, "CLIPBOARD"), nullptr);
        m_atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
    }
    ~SelectionOwner() { xcb_disconnect(m_connection); }
    xcb_window_t owner()
    {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_atom), nullptr);
        const xcb_window_t window = reply ? reply->owner : XCB_NONE;
        std::free(reply);
        return window;
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_atom = XCB_NONE;
};

void BM_LinkLaunchToClipboardFullScreen(benchmark::State& state)
{
    const QString vellumix = qEnvironmentVariable("VELLUMIX");
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString folder : {"config", "data", "cache"}) {
        QDir(home.path()).mkpath(folder);
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(folder.toUpper()), QDir(home.path()).filePath(folder));
    }
    environment.insert(QStringLiteral("HOME"), home.path());

    QProcess application;
    application.setProcessEnvironment(environment);
    application.setStandardOutputFile(QProcess::nullDevice());
    application.setStandardErrorFile(QProcess::nullDevice());
    application.start(vellumix, {});
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    spin([&] { return bus->isServiceRegistered(QStringLiteral("app.vellumix.Vellumix")).value(); });
    spin([] { return false; }, 2000);  // its start-up work and the spare screenshot tool
    if (!bus->isServiceRegistered(QStringLiteral("app.vellumix.Vellumix")).value()) {
        state.SkipWithError("the application did not start");
        return;
    }

    SelectionOwner clipboard;
    for (auto _ : state) {
        // Another client (xclip, with a fresh server time) holds the clipboard until the application takes it.
        QProcess holder;
        holder.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        holder.write("before");
        holder.closeWriteChannel();
        holder.waitForFinished(5000);  // it forks and keeps serving in the background
        const xcb_window_t before = clipboard.owner();

        QElapsedTimer clock;
        clock.start();
        QProcess launch;
        launch.setProcessEnvironment(environment);
        launch.start(vellumix, {QStringLiteral("vellumix://capture-fullscreen?action=copy")});
        bool taken = false;
        while (!taken && clock.elapsed() < 10000) {
            taken = clipboard.owner() != before && clipboard.owner() != XCB_NONE;
            if (!taken)
                QThread::usleep(500);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!taken)
            state.SkipWithError("the application never took the clipboard");
        launch.waitForFinished(5000);
        if (launch.exitCode() != 0)
            state.SkipWithError("the launch failed");
        // Not timed: the image is there, and the capture has finished before the next link.
        QProcess reader;
        reader.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
        reader.waitForFinished(10000);
        if (QImage::fromData(reader.readAllStandardOutput(), "PNG").size() != QSize(1920, 1080))
            state.SkipWithError("the clipboard holds no screenshot");
        spin([] { return false; }, 1000);
    }
    application.terminate();
    application.waitForFinished(10000);
}
BENCHMARK(BM_LinkLaunchToClipboardFullScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(20)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

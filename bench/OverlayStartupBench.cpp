#include "Capture/CaptureSelectionRequest.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "UI/Overlay/CaptureSelectionWindow.h"
#include "UI/Overlay/OwnWindowsWithdrawal.h"
#include "UI/Overlay/SystemAreaSelector.h"
#include "Utilities/WorkerPools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

// The selection overlay's two hot paths, on a real X server (run through bench/scripts/overlay-bench.sh, which
// starts a private 3840 x 2160 Xvfb):
//  - from the request to the first frame on two 1920 x 1080 monitors: freezing both displays, mapping the windows,
//    painting them and the X server showing the result; cold (the first capture of the application) and warm
//    (a later one, with the overlay windows kept from the one before: the route of every area capture);
//  - a drag on a 4K monitor: the area repainted per pointer motion and the time to handle and paint it.

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

void setMonitors(bool twoFullHD)
{
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("L")});
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("R")});
    if (twoFullHD) {
        run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("*L"), QStringLiteral("1920/508x1080/286+0+0"), QStringLiteral("screen")});
        run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("R"), QStringLiteral("1920/508x1080/286+1920+0"), QStringLiteral("none")});
    }
}

// The desktop the overlay runs on, as the application holds it: its own windows are withdrawn from captures.
struct Desktop
{
    Desktop()
    {
        capture.setOwnWindowsExclusion([this] { return OwnWindowsWithdrawal::withdraw(*platform, pools.userInitiated()); });
    }

    WorkerPools pools;
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    Screens screens{platform->createScreenSource()};
    ScreenCaptureService capture{*platform, screens};
    CaptureOverlayPresence overlays;
};

// Waits until the X server has carried out every request sent so far (the windows' pixels included).
void serverRoundTrip()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void spinUntil(const std::function<bool()>& condition)
{
    while (!condition()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// CPU time in ms of this process (all its threads) and of the X server, which does a share of the copying.
struct CpuTime
{
    double process = 0;
    double server = 0;
};

CpuTime cpuTime()
{
    CpuTime time;
    timespec own {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    time.process = own.tv_sec * 1e3 + own.tv_nsec / 1e6;
    // The server at the other end of Qt's connection (a local socket), from its /proc entry (10 ms ticks: only
    // good as a mean over many showings).
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ucred peer {};
    socklen_t length = sizeof peer;
    if (!x11 || getsockopt(xcb_get_file_descriptor(x11->connection()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return time;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(peer.pid));
    if (!stat.open(QIODevice::ReadOnly))
        return time;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12)
        time.server = (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
    return time;
}

struct Showing
{
    double milliseconds = -1;  // wall time to the first frame
    CpuTime cpu;               // spent over that time
};

// One overlay showing through `selector`, as the all-in-one shortcut asks for it: the time from the request until
// both monitors' first frames are painted, flushed and carried out by the X server. Cancels the overlay after.
Showing firstFrame(SystemAreaSelector& selector)
{
    bool finished = false;
    double elapsed = -1;
    CpuTime spent;
    const CpuTime start = cpuTime();
    QElapsedTimer clock;
    clock.start();
    const auto runner = [&]() -> QCoro::Task<> {
        co_await selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::freeform()));
        finished = true;
    };
    auto task = runner();
    // The windows are up once the displays are frozen; count their first frames. The second one's flush
    // follows its paint in the same repaint, so a queued call after it sees both frames sent.
    std::vector<QPointer<CaptureSelectionView>> views;
    int painted = 0;
    QObject context;
    spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<CaptureSelectionWindow*>(widget);
            if (!window || !window->isVisible()
                || std::find(views.begin(), views.end(), window->selectionView()) != views.end())
                continue;
            views.emplace_back(window->selectionView());
            QObject::connect(window->selectionView(), &CaptureSelectionView::firstFramePainted, &context, [&] {
                if (++painted != 2)
                    return;
                QMetaObject::invokeMethod(&context, [&] {
                    serverRoundTrip();
                    elapsed = clock.nsecsElapsed() / 1e6;
                    const CpuTime end = cpuTime();
                    spent = {end.process - start.process, end.server - start.server};
                }, Qt::QueuedConnection);
            });
        }
        return elapsed >= 0;
    });
    if (!views.empty() && views.front())
        emit views.front()->cancelled();
    spinUntil([&] { return finished; });
    return {elapsed, spent};
}

// The median of the iterations beside the mean, the CPU time per showing of this process and of the X server,
// and the machine's load while they ran.
void reportFigures(benchmark::State& state, const std::vector<Showing>& showings)
{
    std::vector<double> milliseconds;
    CpuTime cpu;
    for (const Showing& showing : showings) {
        milliseconds.push_back(showing.milliseconds);
        cpu.process += showing.cpu.process / double(showings.size());
        cpu.server += showing.cpu.server / double(showings.size());
    }
    state.counters["median_ms"] = median(milliseconds);
    state.counters["cpu_ms"] = cpu.process;
    state.counters["x_server_cpu_ms"] = cpu.server;
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        state.counters["loadavg_1min"] = load[0];
}

// One showing through a new desktop connection and selector, prepared as the application does shortly after
// its start or not; what they leave behind is gone before the next showing. Nothing when two monitors cannot
// be set.
std::optional<Showing> firstFrameOnNewDesktop(benchmark::State& state, bool prepared)
{
    std::optional<Showing> showing;
    {
        Desktop desktop;
        if (desktop.screens.all().size() != 2)
            return std::nullopt;
        SystemAreaSelector selector(*desktop.platform, desktop.screens, desktop.overlays, desktop.capture);
        if (prepared) {
            state.PauseTiming();  // the preparation's CPU time is not the showing's
            selector.prepare();
            pause(500);  // the application prepares while idle, well before the first shortcut
            state.ResumeTiming();
        }
        showing = firstFrame(selector);
    }
    // Windows go from the event loop, and the X server frees what they and the connection held when it gets to
    // it: neither within the next showing's time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    serverRoundTrip();
    pause(200);
    return showing;
}

// Whether the desktop has the two monitors the figures are for; the benchmark is skipped with the reason if not.
bool hasTwoMonitors(benchmark::State& state, const Desktop& desktop)
{
    if (desktop.screens.all().size() == 2)
        return true;
    state.SkipWithError("needs an X display where two monitors can be set");
    return false;
}

void measureOnNewDesktops(benchmark::State& state, bool prepared)
{
    setMonitors(true);
    std::vector<Showing> showings;
    for (auto _ : state) {
        const std::optional<Showing> showing = firstFrameOnNewDesktop(state, prepared);
        if (!showing) {
            state.SkipWithError("needs an X display where two monitors can be set");
            return;
        }
        showings.push_back(*showing);
        state.SetIterationTime(showing->milliseconds / 1e3);
    }
    reportFigures(state, showings);
}

}  // namespace

// Cold: the first capture of an application that has not prepared the overlay (no shared memory and no overlay
// windows kept from earlier).
static void BM_OverlayFirstFrameTwoMonitorsCold(benchmark::State& state)
{
    measureOnNewDesktops(state, false);
}
BENCHMARK(BM_OverlayFirstFrameTwoMonitorsCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Prepared: the first capture after the application prepared the overlay (shortly after its start).
static void BM_OverlayFirstFrameTwoMonitorsPrepared(benchmark::State& state)
{
    measureOnNewDesktops(state, true);
}
BENCHMARK(BM_OverlayFirstFrameTwoMonitorsPrepared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Warm: later captures of a running application, through the selector that showed the overlay before.
static void BM_OverlayFirstFrameTwoMonitorsWarm(benchmark::State& state)
{
    setMonitors(true);
    Desktop desktop;
    if (!hasTwoMonitors(state, desktop))
        return;
    SystemAreaSelector selector(*desktop.platform, desktop.screens, desktop.overlays, desktop.capture);
    firstFrame(selector);
    std::vector<Showing> showings;
    for (auto _ : state) {
        showings.push_back(firstFrame(selector));
        state.SetIterationTime(showings.back().milliseconds / 1e3);
    }
    reportFigures(state, showings);
}
BENCHMARK(BM_OverlayFirstFrameTwoMonitorsWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_OverlayDragRedraw4K(benchmark::State& state)
{
    setMonitors(false);
    const Desktop desktop;
    const std::vector<Screen> screens = desktop.screens.all();
    if (screens.empty() || screens.front().frame.width() < 3840) {
        state.SkipWithError("needs a 3840 x 2160 X screen");
        return;
    }
    QImage backdrop(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < backdrop.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(backdrop.scanLine(y));
        for (int x = 0; x < backdrop.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    FrozenScreenFrame frame{*screens.front().displayID, screens.front().frame, backdrop, 1};
    CaptureSelectionWindow window(WindowPlacement(*desktop.platform), screens.front(),
                                  CaptureSelectionRequest::allInOne(false, CapturePreset::freeform()), frame, {});
    window.show();
    spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    CaptureSelectionView* view = window.selectionView();
    const auto send = [view](QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, view->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, {1000, 600}, Qt::LeftButton);
    send(QEvent::MouseMove, {1800, 1200}, Qt::LeftButton);
    QApplication::processEvents();
    view->takeRequestedRepaints();

    double repaintedPixels = 0;
    qint64 step = 0;
    for (auto _ : state) {
        const double offset = (step++ % 64) * 6;
        send(QEvent::MouseMove, {1800 + offset, 1200 + offset / 2}, Qt::LeftButton);
        QApplication::processEvents();  // paints the damaged area and flushes it to the server
        for (const QRect& rect : view->takeRequestedRepaints())
            repaintedPixels += double(rect.width()) * rect.height();
    }
    send(QEvent::MouseButtonRelease, {1800, 1200}, Qt::NoButton);
    state.counters["repainted_px_per_motion"] = benchmark::Counter(repaintedPixels / state.iterations());
    state.counters["share_of_screen"] = benchmark::Counter(repaintedPixels / state.iterations() / (3840.0 * 2160.0));
}
BENCHMARK(BM_OverlayDragRedraw4K)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

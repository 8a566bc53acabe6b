#include "Capture/CaptureSelectionRequest.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "UI/Overlay/CaptureSelectionView.h"
#include "UI/Overlay/CaptureSelectionWindow.h"
#include "UI/Overlay/SystemAreaSelector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>

// The selection overlay's two hot paths, on a real X server (run through bench/scripts/overlay-bench.sh, which
// starts a private 3840 x 2160 Xvfb):
//  - from the request to the first painted frame on two 1920 x 1080 monitors: freezing both displays, turning
//    the images into pixmaps, mapping the windows and painting them;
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

// The desktop the overlay runs on, as the application holds it.
struct Desktop
{
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    Screens screens{platform->createScreenSource()};
    ScreenCaptureService capture{*platform, screens};
};

void spinUntil(const std::function<bool()>& condition)
{
    while (!condition()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace

static void BM_OverlayFirstFrameTwoMonitors(benchmark::State& state)
{
    setMonitors(true);
    const Desktop desktop;
    if (desktop.screens.all().size() != 2) {
        state.SkipWithError("needs an X display where two monitors can be set");
        return;
    }
    SystemAreaSelector selector(desktop.screens, desktop.capture);
    for (auto _ : state) {
        int painted = 0;
        bool finished = false;
        QElapsedTimer clock;
        clock.start();
        const auto runner = [&]() -> QCoro::Task<> {
            co_await selector.selectArea(CaptureSelectionRequest::allInOne(true, CapturePreset::freeform()));
            finished = true;
        };
        auto task = runner();
        // The windows exist once the displays are frozen; count their first frames.
        std::vector<CaptureSelectionView*> views;
        spinUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<CaptureSelectionWindow*>(widget);
                if (window && window->isVisible()
                    && std::find(views.begin(), views.end(), window->selectionView()) == views.end()) {
                    views.push_back(window->selectionView());
                    QObject::connect(window->selectionView(), &CaptureSelectionView::firstFramePainted, [&painted] { ++painted; });
                }
            }
            return painted >= 2;
        });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!views.empty() && views.front()->onCancel)
            views.front()->onCancel();
        spinUntil([&] { return finished; });
    }
}
BENCHMARK(BM_OverlayFirstFrameTwoMonitors)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_OverlayDragRedraw4K(benchmark::State& state)
{
    setMonitors(false);
    const Desktop desktop;
    const std::vector<Screen> screens = desktop.screens.all();
    if (screens.empty() || screens.front().rootFrame.width() < 3840) {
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
    CaptureSelectionWindow window(screens.front(), CaptureSelectionRequest::allInOne(false, CapturePreset::freeform()),
                                  frame, {});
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

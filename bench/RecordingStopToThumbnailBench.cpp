// A whole recording as the application runs it (screen stream, encoder, chrome, thumbnail), of the full 1920 x
// 1080 screen while a window repaints every frame, for VX_RECORDING_SECONDS seconds (30 by default). Reports how
// long the GUI thread was blocked at most while recording (the largest gap between 1 ms timer ticks beyond their
// interval), and the time from Stop to the recording's thumbnail being on screen (exposed).
// Run in an X session: tests/support/run-in-x-session.sh build/bench/RecordingStopToThumbnailBench

#include "App/AppPreferences.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/Screens.h"
#include "CaptureFlow/Recording/RecordingFlowController.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Platform/UserDefaults.h"
#include "UI/AlertPresenter.h"
#include "UI/Overlay/CaptureOverlayPresence.h"
#include "UI/QuickAccess/ThumbnailWindow.h"
#include "UI/Recording/RecordedAreaPresence.h"
#include "Platform/MediaModule.h"
#include "UI/Recording/RecordingServices.h"
#include "UI/Recording/VideoThumbnailPresenter.h"
#include "support/InertLoginItem.h"
#include "Utilities/WorkerPools.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Runs the event loop until `condition` holds or `timeoutMs` passed.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || waited.elapsed() >= timeoutMs)
            loop.quit();
    });
    poll.start(1);
    if (!condition())
        loop.exec();
    return condition();
}

void spinFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool exposed(QWidget* window)
{
    return spinUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000);
}

// Answers at once with the whole first screen, microphone off.
struct WholeScreenSelector : AreaSelecting
{
    explicit WholeScreenSelector(const Screens& all) : screens(all) {}
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectArea(CaptureSelectionRequest) override
    {
        const Screen screen = screens.all().front();
        co_return AreaSelectionOutcome {{screen, screen.frame}, CaptureSelectionAction::record, false};
    }
    const Screens& screens;
};

// Fresh noise every 33 ms: every frame of the movie differs.
class ChangingWindow : public QWidget
{
public:
    ChangingWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(33);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRandomGenerator* random = QRandomGenerator::global();
        for (int y = 0; y < height(); y += 60)
            for (int x = 0; x < width(); x += 80)
                painter.fillRect(x, y, 80, 60, QColor::fromRgb(random->generate()));
    }

private:
    QTimer m_timer;
};

void BM_StopToThumbnail(benchmark::State& state)
{
    const double seconds = qEnvironmentVariableIsSet("VX_RECORDING_SECONDS") ? qEnvironmentVariable("VX_RECORDING_SECONDS").toDouble() : 30;
    // The movies go to the Desktop of a home of their own.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Desktop"));
    qputenv("HOME", folder.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    Screens screens(platform->createScreenSource());
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, std::make_shared<InertLoginItem>());
    preferences.setPlaySound(false);
    WholeScreenSelector selector(screens);
    CaptureOverlayPresence overlays;
    RecordedAreaPresence recordedArea;
    AlertPresenter alerts(overlays, recordedArea);
    WorkerPools pools;
    RecordingServices services(
        {preferences, screens, *platform, selector, alerts, pools, std::make_shared<MediaModule>(), recordedArea});
    ChangingWindow changing;
    changing.setGeometry(0, 0, 1920, 1080);
    changing.show();
    exposed(&changing);

    // The same measure while nothing records: what the machine itself adds.
    const auto longestBlock = [](int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last - 1'000'000);
            last = now;
        });
        ticker.start(1);
        spinFor(milliseconds);
        return double(longest) / 1e6;
    };
    state.counters["idle_longest_gui_block_ms"] = longestBlock(5000);

    for (auto _ : state) {
        std::unique_ptr<RecordingFlowController> flow = services.makeController({});
        flow->startRecording();
        spinUntil([&] { return flow->currentSession() && flow->currentSession()->lifecycleState() == RecordingLifecycleState::recording; }, 10000);

        // The GUI thread's longest block: how late a 1 ms timer fires, at most.
        const double longest = longestBlock(int(seconds * 1000));

        QElapsedTimer stopped;
        bool shown = false;
        double presented = 0;
        QObject::connect(flow.get(), &RecordingFlowController::thumbnailPresented, [&] {
            shown = true;
            presented = double(stopped.nsecsElapsed()) / 1e6;
        });
        stopped.start();
        flow->stopRecording();
        spinUntil([&] { return shown; }, 20000);
        ThumbnailWindow* thumbnail = services.thumbnails().thumbnailWindow();
        if (thumbnail)
            exposed(thumbnail);
        const double stopToThumbnail = double(stopped.nsecsElapsed()) / 1e6;
        state.counters["stop_to_thumbnail_ms"] = stopToThumbnail;
        state.counters["stop_to_thumbnail_asked_ms"] = presented;
        state.counters["longest_gui_block_ms"] = longest;
        state.counters["thumbnail_shown"] = thumbnail ? 1 : 0;
        spinFor(500);
    }
}

}  // namespace

BENCHMARK(BM_StopToThumbnail)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

#include "Capture/CaptureSelection.h"
#include "Utilities/OneShotResult.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class SelfTimerView;
class GlobalEscapeMonitor;
class PlatformBackend;
class QWidget;

// The self-timer countdown: a small panel next to the selection counts N...1, one second each, and answers
// true when it ran out, false when the user cancelled: Escape anywhere (in another program too), Escape in
// ours (taken), or a click on the panel. A HUD counts once. Destroying it while a caller waits answers false,
// so the caller is always resumed exactly once. Main thread.
class SelfTimerHUD : public QObject
{
    Q_OBJECT

public:
    // `platform` places the panel and watches Escape; it must outlive the HUD.
    explicit SelfTimerHUD(PlatformBackend& platform, QObject* parent = nullptr);
    ~SelfTimerHUD() override;

    QCoro::Task<bool> run(int seconds, CaptureSelection selection);

    // The visible panel while counting (tests look at it).
    QWidget* window() const { return m_window; }
    SelfTimerView* view() const { return m_view; }
    bool isWatchingGlobalEscape() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(int seconds, const CaptureSelection& selection);
    void tick();
    void finish(bool completed);
    void cleanup();

    PlatformBackend& m_platform;
    OneShotResult<bool> m_result;
    QPointer<QWidget> m_window;
    SelfTimerView* m_view = nullptr;
    QTimer m_countdown;
    int m_remaining = 0;
    std::unique_ptr<GlobalEscapeMonitor> m_globalEscape;
    bool m_localEscapeInstalled = false;
};

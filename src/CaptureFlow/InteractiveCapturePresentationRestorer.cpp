#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"

#include <QCoroTimer>

#include <algorithm>
#include <chrono>

QCoro::Task<> InteractiveCapturePresentationRestorer::defaultSleep(quint64 nanoseconds)
{
    co_await QCoro::sleepFor(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(nanoseconds)));
}

QCoro::Task<bool> InteractiveCapturePresentationRestorer::restoreAppFocus(std::optional<CaptureSession> session) const
{
    Q_UNUSED(session);
    // Copies: the restorer may be a temporary of the caller's.
    const std::shared_ptr<FocusReturning> focus = target;
    const auto pause = sleep;
    const int attempts = std::max(1, maxActivationAttempts);
    const quint64 delay = retryDelayNanoseconds;
    if (!focus)
        co_return true;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (focus->isFocusBack())
            co_return true;
        focus->returnFocus();
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // let the window manager's answer arrive
        if (focus->isFocusBack())
            co_return true;
        if (attempt < attempts)
            co_await pause(delay);
    }
    co_return focus->isFocusBack();
}

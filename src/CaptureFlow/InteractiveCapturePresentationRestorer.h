#pragma once

#include "Capture/CaptureSession.h"
#include "CaptureFlow/FocusReturning.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Gives the keyboard focus back after an interactive capture, retrying a bounded number of times: window
// managers may refuse or delay an activation while the overlay's grabs are still being released. Stateless;
// each completion runs its own copy. Main thread.
struct InteractiveCapturePresentationRestorer
{
    // Where the focus goes back (in the application: the window that had it before the capture); none: nowhere.
    std::shared_ptr<FocusReturning> target;
    // The pause between attempts, in nanoseconds; by default a timer on the event loop.
    std::function<QCoro::Task<>(quint64)> sleep = defaultSleep;
    // At least 1; a smaller value counts as 1.
    int maxActivationAttempts = 8;
    quint64 retryDelayNanoseconds = 75'000'000;

    static QCoro::Task<> defaultSleep(quint64 nanoseconds);

    // True when the focus is back: at once without any activation when it already is; otherwise after up to
    // maxActivationAttempts activations, each followed by one turn of the event loop and, before the next,
    // a pause. The session does not change the outcome.
    QCoro::Task<bool> restoreAppFocus(std::optional<CaptureSession> session) const;
};

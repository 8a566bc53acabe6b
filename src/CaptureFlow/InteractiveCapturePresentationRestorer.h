#pragma once

#include "Capture/CaptureSession.h"
#include "CaptureFlow/FocusReturning.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Gives the keyboard focus back after an interactive capture, asking again a bounded number of times: window
// managers may refuse or delay an activation while the overlay's grabs are still being released. Stateless;
// each completion runs its own copy. Main thread.
struct InteractiveCapturePresentationRestorer
{
    // Where the focus goes back (in the application: the window that had it before the capture); none: nowhere.
    std::shared_ptr<FocusReturning> target;
    // Waits until the desktop tells of a focus change or the bound has passed; by default the target's own
    // notice (FocusReturning::focusChange).
    std::function<QCoro::Task<>(std::chrono::milliseconds)> waitForFocusChange;
    // At least 1; a smaller value counts as 1.
    int maxActivationAttempts = 8;
    // How long the answer to one activation is waited for before the next is asked.
    std::chrono::milliseconds answerBound {75};

    // True when the focus is back: at once without any activation when it already is; otherwise after up to
    // maxActivationAttempts activations, each followed by a wait for the focus to change. The session does not
    // change the outcome.
    QCoro::Task<bool> restoreAppFocus(std::optional<CaptureSession> session) const;

    // After a selection closed with nothing chosen: gives the focus back to `to` with this restorer's bounds, and
    // returns at once (the asking runs on by itself).
    void returnFocusAfterCancel(std::shared_ptr<FocusReturning> to) const;
};

#pragma once

#include "Utilities/OneShotResult.h"

#include <QString>

#include <functional>

// The application's standard alerts, modal unless they say otherwise. They never wait in a loop of their own: each
// returns at once and tells its caller through a callback that the person closed or answered it, while the event
// loop goes on. Only the question of a close during a convert, whose window waits for it, returns its answer.
class AlertPresenting
{
public:
    static constexpr int firstButtonReturn = 1000;
    static constexpr int secondButtonReturn = 1001;
    static constexpr int thirdButtonReturn = 1002;

    virtual ~AlertPresenting() = default;
    // A modal warning: returns at once, and `closed` (when given) runs once the person has closed it.
    virtual void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) = 0;
    // showWarning for a coroutine: awaiting the result resumes it once the warning is closed.
    OneShotResult<bool> showWarningUntilClosed(const QString& title, const QString& message)
    {
        OneShotResult<bool> closing;
        showWarning(title, message, [closing]() mutable { closing.deliver(true); });
        return closing;
    }
    // A warning that asks nothing: it returns at once and leaves the application's other windows usable while
    // it shows. A plain warning by default.
    virtual void showNonBlockingWarning(const QString& title, const QString& message) { showWarning(title, message); }
    // Whether a modal alert is open now (or waiting for its turn to show); non-blocking warnings do not count.
    virtual bool hasModalAlert() const { return false; }
    // Runs `then` once no modal alert is open: at once when none is, else from the event loop after the last one
    // has closed.
    virtual void whenNoModalAlert(std::function<void()> then) { then(); }
    // The editor is closed with unsaved changes: returns at once, and `answered` hears Save 1000, Don't Save 1001 or
    // Cancel 1002.
    virtual void confirmUnsavedChanges(std::function<void(int response)> answered) = 0;
    // A new image is to replace the one being annotated, whose changes are unsaved: Save 1000 (finish it first),
    // Don't Save 1001 (drop the changes), Cancel 1002 (keep it; the new image is not opened). Answered as above.
    virtual void confirmReplacingUnsavedChanges(std::function<void(int response)> answered)
    {
        confirmUnsavedChanges(std::move(answered));
    }
    // The video editor is closed while it converts: Keep Converting 1000 (the window stays), Stop and Discard 1001.
    virtual int confirmStoppingConversion() { return firstButtonReturn; }
    // Modal, answered like a warning: returns at once, and `closed` runs once the person has answered.
    virtual void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) = 0;
};

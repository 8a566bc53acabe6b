#include "CaptureFlow/InteractiveCapturePresentationRestorer.h"

#include <algorithm>
#include <utility>

QCoro::Task<bool> InteractiveCapturePresentationRestorer::restoreAppFocus(std::optional<CaptureSession> session) const
{
    Q_UNUSED(session);
    // Copies: the restorer may be a temporary of the caller's.
    const std::shared_ptr<FocusReturning> focus = target;
    const auto wait = waitForFocusChange;
    const int attempts = std::max(1, maxActivationAttempts);
    const std::chrono::milliseconds bound = answerBound;
    if (!focus)
        co_return true;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (focus->isFocusBack())
            co_return true;
        focus->returnFocus();
        // The window manager answers with a change of the active window; a refusal, with nothing.
        if (wait)
            co_await wait(bound);
        else
            co_await focus->focusChange(bound);
    }
    co_return focus->isFocusBack();
}

void InteractiveCapturePresentationRestorer::returnFocusAfterCancel(std::shared_ptr<FocusReturning> to) const
{
    InteractiveCapturePresentationRestorer restorer = *this;
    restorer.target = std::move(to);
    [](InteractiveCapturePresentationRestorer own) -> QCoro::Task<> {
        co_await own.restoreAppFocus(std::nullopt);
    }(std::move(restorer));
}

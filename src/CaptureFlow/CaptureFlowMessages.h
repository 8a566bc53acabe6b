#pragma once

#include "Utilities/AlertPresenting.h"

#include <functional>
#include <memory>

// The alerts of the capture flow, told apart from the application's others: while one of them is open a capture
// request waits for it instead of starting under it, and `allClosed` runs when the last one closes. Without
// alerts to show through nothing is shown and nothing counts as open.
class CaptureFlowMessages final : public AlertPresenting
{
public:
    CaptureFlowMessages(AlertPresenting* shown, std::function<void()> allClosed);
    // `allClosed` is not run for a message closed afterwards.
    ~CaptureFlowMessages() override;

    bool isOpen() const { return m_count->open > 0; }

    void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) override;
    void confirmUnsavedChanges(std::function<void(int response)> answered) override;
    void confirmReplacingUnsavedChanges(std::function<void(int response)> answered) override;
    void showScreenRecordingPermissionDenied(std::function<void()> closed = {}) override;

private:
    // Shared with the messages' answers, which may come once the messages are gone.
    struct Count
    {
        int open = 0;
        std::function<void()> allClosed;
    };

    // Counts a message as open until the callback it returns runs, which then runs `closed`.
    std::function<void()> openUntilClosed(std::function<void()> closed);
    // The same for a question: open until it is answered.
    std::function<void(int response)> openUntilAnswered(std::function<void(int response)> answered);

    AlertPresenting* m_shown;
    std::shared_ptr<Count> m_count;
};

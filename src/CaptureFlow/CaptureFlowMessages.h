#pragma once

#include "Utilities/AlertPresenting.h"

#include <functional>

// The alerts of the capture flow, told apart from the application's others: while one of them is open a capture
// request waits for it instead of starting under it, and `allClosed` runs when the last one closes. Without
// alerts to show through nothing is shown and nothing counts as open.
class CaptureFlowMessages final : public AlertPresenting
{
public:
    CaptureFlowMessages(AlertPresenting* shown, std::function<void()> allClosed);

    bool isOpen() const { return m_open > 0; }

    void showWarning(const QString& title, const QString& message) override;
    int confirmUnsavedChanges() override;
    int confirmReplacingUnsavedChanges() override;
    void showScreenRecordingPermissionDenied() override;

private:
    // Runs `show` with the message counted as open.
    template<typename Show>
    auto whileOpen(Show show);

    AlertPresenting* m_shown;
    std::function<void()> m_allClosed;
    int m_open = 0;
};

#pragma once

#include "CaptureFlow/FocusReturning.h"

#include <QObject>
#include <QPointer>

#include <optional>

class WindowFocusing;

// Gives the focus back to the window that had it when a flow began. The tries may go on after the flow ended:
// once `flow` (and with it the desktop it may no longer outlive) is gone, the focus is never back and nothing is
// activated. Without a desktop or a window there is nothing to give back. Main thread.
class WindowFocusReturn final : public FocusReturning
{
public:
    // `desktop` may be null; it lives as long as `flow`.
    WindowFocusReturn(const QObject* flow, WindowFocusing* desktop, std::optional<quint64> window);

    // The editor takes the focus itself: nothing is given back after that.
    void forgetWindow() { m_window.reset(); }

    bool isFocusBack() const override;
    void returnFocus() override;
    QCoro::Task<> focusChange(std::chrono::milliseconds bound) override;

private:
    QPointer<const QObject> m_flow;
    WindowFocusing* m_desktop;
    std::optional<quint64> m_window;
};

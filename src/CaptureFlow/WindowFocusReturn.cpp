/*
 * Remembers one window and asks the desktop to activate it for as long as the flow lives.
 */
#include "CaptureFlow/WindowFocusReturn.h"

#include "CaptureFlow/WindowFocusing.h"

WindowFocusReturn::WindowFocusReturn(const QObject* flow, WindowFocusing* desktop, std::optional<quint64> window)
    : m_flow(flow)
    , m_desktop(desktop)
    , m_window(window)
{
}

bool WindowFocusReturn::isFocusBack() const
{
    // Nothing to give back counts as done, even after the flow has ended.
    if (!m_window || !m_desktop)
        return true;
    // `m_flow` goes first: `m_desktop` is a raw pointer that may dangle once the flow is gone.
    return m_flow && m_desktop->activeWindow() == m_window;
}

void WindowFocusReturn::returnFocus()
{
    if (m_window && m_flow && m_desktop)
        m_desktop->activateWindow(*m_window);
}

QCoro::Task<> WindowFocusReturn::focusChange(std::chrono::milliseconds bound)
{
    // Without the flow the desktop may be gone, and nothing was asked of it.
    if (m_window && m_flow && m_desktop)
        co_await m_desktop->activeWindowChange(bound);
}

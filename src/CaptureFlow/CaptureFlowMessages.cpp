#include "CaptureFlow/CaptureFlowMessages.h"

CaptureFlowMessages::CaptureFlowMessages(AlertPresenting* shown, std::function<void()> allClosed)
    : m_shown(shown)
    , m_allClosed(std::move(allClosed))
{
}

template<typename Show>
auto CaptureFlowMessages::whileOpen(Show show)
{
    struct Open
    {
        CaptureFlowMessages& messages;
        explicit Open(CaptureFlowMessages& m) : messages(m) { ++messages.m_open; }
        ~Open()
        {
            if (--messages.m_open == 0 && messages.m_allClosed)
                messages.m_allClosed();
        }
    } open(*this);
    return show(*m_shown);
}

void CaptureFlowMessages::showWarning(const QString& title, const QString& message)
{
    if (m_shown)
        whileOpen([&](AlertPresenting& alerts) { alerts.showWarning(title, message); });
}

int CaptureFlowMessages::confirmUnsavedChanges()
{
    return m_shown ? whileOpen([](AlertPresenting& alerts) { return alerts.confirmUnsavedChanges(); })
                   : firstButtonReturn;
}

int CaptureFlowMessages::confirmReplacingUnsavedChanges()
{
    return m_shown ? whileOpen([](AlertPresenting& alerts) { return alerts.confirmReplacingUnsavedChanges(); })
                   : firstButtonReturn;
}

void CaptureFlowMessages::showScreenRecordingPermissionDenied()
{
    if (m_shown)
        whileOpen([](AlertPresenting& alerts) { alerts.showScreenRecordingPermissionDenied(); });
}

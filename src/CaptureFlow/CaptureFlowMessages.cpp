#include "CaptureFlow/CaptureFlowMessages.h"

CaptureFlowMessages::CaptureFlowMessages(AlertPresenting* shown, std::function<void()> allClosed)
    : m_shown(shown)
    , m_count(std::make_shared<Count>(Count {0, std::move(allClosed)}))
{
}

CaptureFlowMessages::~CaptureFlowMessages()
{
    m_count->allClosed = nullptr;
}

std::function<void()> CaptureFlowMessages::opened(std::function<void()> closed)
{
    ++m_count->open;
    return [count = m_count, closed = std::move(closed)] {
        if (--count->open == 0 && count->allClosed)
            count->allClosed();
        if (closed)
            closed();
    };
}

template<typename Show>
auto CaptureFlowMessages::whileOpen(Show show)
{
    struct Open
    {
        std::function<void()> close;
        ~Open() { close(); }
    } open {opened({})};
    return show(*m_shown);
}

void CaptureFlowMessages::showWarning(const QString& title, const QString& message, std::function<void()> closed)
{
    if (!m_shown) {
        if (closed)
            closed();
        return;
    }
    m_shown->showWarning(title, message, opened(std::move(closed)));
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

void CaptureFlowMessages::showScreenRecordingPermissionDenied(std::function<void()> closed)
{
    if (!m_shown) {
        if (closed)
            closed();
        return;
    }
    m_shown->showScreenRecordingPermissionDenied(opened(std::move(closed)));
}

/*
 * Passes each alert on to the wrapped presenter with the caller's callback wrapped, so that
 * closing it lowers a count of open messages. The callbacks share ownership of that count, so one
 * that runs after this object's end still has a valid count to lower.
 */
#include "CaptureFlow/CaptureFlowMessages.h"

CaptureFlowMessages::CaptureFlowMessages(AlertPresenting* shown, std::function<void()> allClosed)
    : m_shown(shown)
    , m_count(std::make_shared<Count>(Count {0, std::move(allClosed)}))
{
}

CaptureFlowMessages::~CaptureFlowMessages()
{
    // Callbacks still outstanding keep the count alive; clearing this stops them from calling into
    // an owner that may be gone.
    m_count->allClosed = nullptr;
}

std::function<void()> CaptureFlowMessages::openUntilClosed(std::function<void()> closed)
{
    ++m_count->open;
    return [count = m_count, closed = std::move(closed)] {
        // With two messages open, closing one takes the count from 2 to 1 silently; the next takes
        // it to 0 and runs allClosed, ahead of its own `closed`. Each run lowers the count, so the
        // callback must run once only.
        if (--count->open == 0 && count->allClosed)
            count->allClosed();
        if (closed)
            closed();
    };
}

std::function<void(int response)> CaptureFlowMessages::openUntilAnswered(std::function<void(int response)> answered)
{
    return [close = openUntilClosed({}), answered = std::move(answered)](int response) {
        // Closed before answering, so the question no longer counts as open for whatever the
        // answer starts.
        close();
        answered(response);
    };
}

void CaptureFlowMessages::showWarning(const QString& title, const QString& message, std::function<void()> closed)
{
    if (!m_shown) {
        if (closed)
            closed();
        return;
    }
    m_shown->showWarning(title, message, openUntilClosed(std::move(closed)));
}

// With nothing to show through, the answer is firstButtonReturn at once, so the caller is not left
// waiting.
void CaptureFlowMessages::confirmUnsavedChanges(std::function<void(int response)> answered)
{
    if (m_shown)
        m_shown->confirmUnsavedChanges(openUntilAnswered(std::move(answered)));
    else
        answered(firstButtonReturn);
}

void CaptureFlowMessages::confirmReplacingUnsavedChanges(std::function<void(int response)> answered)
{
    if (m_shown)
        m_shown->confirmReplacingUnsavedChanges(openUntilAnswered(std::move(answered)));
    else
        answered(firstButtonReturn);
}

void CaptureFlowMessages::showScreenRecordingPermissionDenied(std::function<void()> closed)
{
    if (!m_shown) {
        if (closed)
            closed();
        return;
    }
    m_shown->showScreenRecordingPermissionDenied(openUntilClosed(std::move(closed)));
}

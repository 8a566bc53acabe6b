/*
 * Counts overlapping waits, each held open by a Scope, and starts a one-shot timer with the first.
 * If a wait is still open when the timer fires, the notice is shown; the end of the last wait
 * takes it down.
 */
#include "Capture/DesktopAnswerWait.h"

#include "Utilities/L10n.h"

#include <utility>

DesktopAnswerWait::Scope::Scope(DesktopAnswerWait* wait)
    : m_wait(wait)
{
    if (m_wait)
        m_wait->begin();
}

DesktopAnswerWait::Scope::~Scope()
{
    if (m_wait)
        m_wait->end();
}

// The source is left empty, so its destructor does not end the same wait again.
DesktopAnswerWait::Scope::Scope(Scope&& other) noexcept
    : m_wait(std::exchange(other.m_wait, nullptr))
{
}

DesktopAnswerWait::Scope& DesktopAnswerWait::Scope::operator=(Scope&& other) noexcept
{
    if (this != &other) {
        if (m_wait)
            m_wait->end();
        m_wait = std::exchange(other.m_wait, nullptr);
    }
    return *this;
}

DesktopAnswerWait::DesktopAnswerWait(std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
{
    m_due.setSingleShot(true);
    m_due.setInterval(delay);
    connect(&m_due, &QTimer::timeout, this, [this] { setShown(m_waits > 0); });
}

QString DesktopAnswerWait::message()
{
    return L10n::tr("Waiting for the desktop to allow the recording…");
}

void DesktopAnswerWait::begin()
{
    if (m_waits++ == 0)
        m_due.start();
}

void DesktopAnswerWait::end()
{
    // Of two waits, the first to end leaves 1 and returns here, keeping timer and notice.
    if (m_waits == 0 || --m_waits > 0)
        return;
    m_due.stop();
    setShown(false);
}

void DesktopAnswerWait::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit noticeShownChanged(shown);
}

/*
 * Counts the live Showing objects and signals when the count falls back to zero; whenClosed()
 * hangs work on that signal.
 */
#include "UI/Overlay/CaptureOverlayPresence.h"

#include "Platform/LogCategories.h"

#include <memory>

CaptureOverlayPresence::Showing::Showing(CaptureOverlayPresence& presence)
    : m_presence(presence)
{
    ++m_presence.m_showing;
}

CaptureOverlayPresence::Showing::~Showing()
{
    if (--m_presence.m_showing == 0)
        emit m_presence.allClosed();
}

void CaptureOverlayPresence::whenClosed(QObject* context, std::function<void()> work)
{
    if (!isShowing()) {
        work();
        return;
    }
    qCInfo(lcApp) << "A window waits for the capture overlay to close";
    // Shared because the lambda needs a handle that exists only once connect() has returned; with
    // it, the work cuts its own connection and runs once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Queued: the overlay finishes its own closing first.
    *connection = connect(this, &CaptureOverlayPresence::allClosed, context, [connection, work = std::move(work)] {
        QObject::disconnect(*connection);
        work();
    }, Qt::QueuedConnection);
}

#include "UI/Overlay/CaptureOverlayPresence.h"

#include "Platform/LogCategories.h"

#include <QPointer>

#include <memory>

CaptureOverlayPresence& CaptureOverlayPresence::instance()
{
    static CaptureOverlayPresence presence;
    return presence;
}

CaptureOverlayPresence::Showing::Showing()
{
    ++instance().m_showing;
}

CaptureOverlayPresence::Showing::~Showing()
{
    CaptureOverlayPresence& presence = instance();
    if (--presence.m_showing == 0)
        emit presence.allClosed();
}

bool CaptureOverlayPresence::isShowing()
{
    return instance().m_showing > 0;
}

void CaptureOverlayPresence::whenClosed(QObject* context, std::function<void()> work)
{
    if (!isShowing()) {
        work();
        return;
    }
    qCInfo(lcApp) << "A window waits for the capture overlay to close";
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Queued: the overlay finishes its own closing first.
    *connection = connect(&instance(), &CaptureOverlayPresence::allClosed, context, [connection, work = std::move(work)] {
        QObject::disconnect(*connection);
        work();
    }, Qt::QueuedConnection);
}

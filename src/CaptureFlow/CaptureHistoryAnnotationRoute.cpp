/*
 * Opens the flow's editor on an image and, for each edited image handed back, queues a task that
 * stores it and may show its thumbnail. The callbacks capture copies and a weak pointer, not this
 * object, so the route may be destroyed while the editor is open.
 */
#include "CaptureFlow/CaptureHistoryAnnotationRoute.h"

#include <QCoreApplication>

CaptureHistoryAnnotationRoute::CaptureHistoryAnnotationRoute(std::optional<CaptureSession> session,
                                                             std::weak_ptr<CaptureAnnotating> flow, bool presentingThumbnail)
    : m_session(std::move(session))
    , m_flow(std::move(flow))
    , m_presentingThumbnail(presentingThumbnail)
{
}

void CaptureHistoryAnnotationRoute::annotate(const QImage& image)
{
    const std::shared_ptr<CaptureAnnotating> flow = m_flow.lock();
    if (!flow)
        return;
    flow->openAnnotationEditor(image, [session = m_session, weakFlow = m_flow,
                                       presenting = m_presentingThumbnail](const QImage& edited) {
        // Later than the editor's own callback, as a task of its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [session, weakFlow, presenting, edited] {
                // Locked again, since the flow may have ended during the editing or while this
                // task was queued.
                const std::shared_ptr<CaptureAnnotating> owner = weakFlow.lock();
                if (!owner)
                    return;
                // Storing comes first because the thumbnail needs its ticket.
                std::shared_ptr<CapturePersistenceTicket> ticket = owner->storeAnnotatedCapture(edited, session);
                if (presenting)
                    owner->presentAnnotatedThumbnail(edited, session, std::move(ticket));
            },
            Qt::QueuedConnection);
    });
}

/*
 * Watches the native events Qt receives and turns the first sign of an ended grab, or a timeout,
 * into a single `released` signal. Both routes meet in `release`, where m_expecting decides
 * whether anyone is still waiting.
 */
#include "Platform/X11/XcbUngrabWatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

XcbUngrabWatch::XcbUngrabWatch()
    : m_fallback(new QTimer(this))
{
    m_fallback->setSingleShot(true);
    connect(m_fallback, &QTimer::timeout, this, &XcbUngrabWatch::release);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbUngrabWatch::~XcbUngrabWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void XcbUngrabWatch::expect(std::chrono::milliseconds fallback)
{
    // Calling again during a wait restarts the timer and still yields one signal.
    m_expecting = true;
    m_fallback->start(fallback);
}

bool XcbUngrabWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_expecting || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool ended = false;
    // The top bit only marks events sent with SendEvent, so it is masked off.
    switch (event->response_type & ~0x80) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        ended = reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB;
        break;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        ended = reinterpret_cast<const xcb_enter_notify_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB;
        break;
    default:
        break;
    }
    if (ended) {
        // After Qt has handled the event: the grab is tried again from the event loop, not from inside it.
        QTimer::singleShot(0, this, &XcbUngrabWatch::release);
    }
    return false;
}

void XcbUngrabWatch::release()
{
    // One ungrab can bring several focus and crossing events, each queueing a call; the later ones
    // end here unless a new wait has begun.
    if (!m_expecting)
        return;
    // State and timer are settled before the signal, so a slot may call `expect` again at once.
    m_expecting = false;
    m_fallback->stop();
    emit released();
}

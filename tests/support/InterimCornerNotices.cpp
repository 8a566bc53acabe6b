/*
 * Rewrites selected X11 events in place before Qt handles them. Once installed on the application,
 * the filter watches for a window being moved under a new parent, asks the callback for its size,
 * and turns that event into a geometry notice. The application object must exist, on the xcb
 * platform, before construction and still exist at destruction.
 */
#include "support/InterimCornerNotices.h"

#include <QGuiApplication>

#include <cstring>

InterimCornerNotices::InterimCornerNotices(std::function<std::optional<QSize>(xcb_window_t)> sizeOf)
    : m_sizeOf(std::move(sizeOf))
    , m_root(xcb_setup_roots_iterator(
                 xcb_get_setup(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection()))
                 .data->root)
{
    qApp->installNativeEventFilter(this);
}

InterimCornerNotices::~InterimCornerNotices()
{
    qApp->removeNativeEventFilter(this);
}

bool InterimCornerNotices::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY)
        return false;
    // A copy, because the event's own memory is overwritten below.
    const auto reparent = *reinterpret_cast<xcb_reparent_notify_event_t*>(event);
    // The window's own notice counts, not one reported through its parent; a return to the root
    // window is no framing and is left alone.
    const std::optional<QSize> size = reparent.event == reparent.window && reparent.parent != m_root
        ? m_sizeOf(reparent.window) : std::nullopt;
    if (!size)
        return false;
    // The same 32 bytes as a notice sent by a client, whose root coordinates Qt takes as they stand.
    xcb_configure_notify_event_t configure {};
    // The high bit marks an event as sent by a client. The position is never set, so it stays at
    // (0,0).
    configure.response_type = XCB_CONFIGURE_NOTIFY | 0x80;
    configure.sequence = reparent.sequence;
    configure.event = reparent.window;
    configure.window = reparent.window;
    configure.width = uint16_t(size->width());
    configure.height = uint16_t(size->height());
    static_assert(sizeof configure <= 32);  // every event xcb hands out holds 32 bytes
    std::memcpy(event, &configure, sizeof configure);
    ++m_sent;
    // False lets Qt go on to process the event, now with its new contents.
    return false;
}

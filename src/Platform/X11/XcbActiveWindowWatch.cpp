/*
 * Turns raw X events into one signal. The constructor hooks a filter into the application's native
 * events; expect() arms it and starts a timer, and then a matching event or the timeout leads to
 * tell(), which disarms the watch and emits. The filter swallows nothing, so Qt's own handling
 * goes on.
 */
#include "Platform/X11/XcbActiveWindowWatch.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>

namespace {

xcb_atom_t activeWindowAtom()
{
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = application ? application->connection() : nullptr;
    if (!c)
        return XCB_ATOM_NONE;
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    // The 1 asks only for an existing atom. If there is none, property events never match, and
    // focus events and the timer remain.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

XcbActiveWindowWatch::XcbActiveWindowWatch()
    : m_bound(new QTimer(this))
    , m_activeWindowAtom(activeWindowAtom())
{
    m_bound->setSingleShot(true);
    connect(m_bound, &QTimer::timeout, this, &XcbActiveWindowWatch::tell);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbActiveWindowWatch::~XcbActiveWindowWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void XcbActiveWindowWatch::expect(std::chrono::milliseconds bound)
{
    m_expecting = true;
    m_bound->start(bound);
}

bool XcbActiveWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_expecting || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    bool moved = false;
    // The top bit marks events sent by another client; without it they compare like the server's
    // own.
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY:
        moved = m_activeWindowAtom != XCB_ATOM_NONE
            && reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == m_activeWindowAtom;
        break;
    case XCB_FOCUS_IN:
        // Detail Pointer goes to the window under the pointer, which has not gained the focus
        // itself.
        moved = reinterpret_cast<const xcb_focus_in_event_t*>(event)->detail != XCB_NOTIFY_DETAIL_POINTER;
        break;
    default:
        break;
    }
    if (moved) {
        // After Qt has handled the event, so that what is asked next sees it.
        QTimer::singleShot(0, this, &XcbActiveWindowWatch::tell);
    }
    return false;
}

void XcbActiveWindowWatch::tell()
{
    // Several events can queue several calls; those that find the watch disarmed do nothing.
    if (!m_expecting)
        return;
    // Cleared before the signal, so that a slot may call expect() again.
    m_expecting = false;
    m_bound->stop();
    emit changed();
}

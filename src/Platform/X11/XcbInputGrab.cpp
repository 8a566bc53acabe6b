#include "Platform/X11/XcbInputGrab.h"

#include "Platform/LogCategories.h"
#include "Platform/X11/XcbUngrabWatch.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

xcb_connection_t* applicationConnection()
{
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

bool grabPointer(xcb_connection_t* c, xcb_window_t window)
{
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION
        | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 1, window, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

bool grabKeyboard(xcb_connection_t* c, xcb_window_t window)
{
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

struct WindowState
{
    bool viewable = false;  // mapped with all its ancestors: the focus can only be set on such a window
    bool overrideRedirect = false;
};

WindowState stateOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    WindowState state;
    if (attributes) {
        state.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        state.overrideRedirect = attributes->override_redirect;
    }
    std::free(attributes);
    return state;
}

}  // namespace

std::unique_ptr<XcbInputGrab> XcbInputGrab::tryGrab(quintptr windowID)
{
    xcb_connection_t* c = applicationConnection();
    if (!c || !windowID)
        return nullptr;
    const auto window = xcb_window_t(windowID);
    if (!grabPointer(c, window))
        return nullptr;
    if (!grabKeyboard(c, window)) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return nullptr;
    }
    Focus before;
    if (xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        before = {focus->focus, focus->revert_to};
        std::free(focus);
    }
    // The window is viewable: the grab needed that.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    return std::unique_ptr<XcbInputGrab>(new XcbInputGrab(window, before));
}

XcbInputGrab::XcbInputGrab(quint32 window, Focus before)
    : m_window(window)
    , m_focusBefore(before)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool XcbInputGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & ~0x80;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    // FocusOut has FocusIn's layout.
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR)
        return false;
    xcb_connection_t* c = applicationConnection();
    if (!c)
        return false;
    const bool overlay = focus->event == m_window || stateOf(c, focus->event).overrideRedirect;
    // Qt sends the keys to the window it last heard had the focus, and to none in particular once it heard the focus
    // leave. Under the grab the keys stay with the overlays wherever the focus goes: an overlay's FocusOut is kept
    // from Qt, and the FocusIn that follows says which overlay has them (or is kept from Qt in turn, below).
    if (type == XCB_FOCUS_OUT)
        return overlay;
    if (overlay)
        return false;
    // A managed window of ours, which the window manager gave the focus to: it goes back to the grab window. Qt is
    // not told, so a key pressed before it is back, which the server reports to that window, still goes to the
    // overlay. The window manager meant the focus for that window (mutter gives it on, in its own time, after a menu
    // closes): it gets it when the grab ends.
    m_focusBefore = {focus->event, XCB_INPUT_FOCUS_PARENT};
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, m_window, XCB_CURRENT_TIME);
    xcb_flush(c);
    return true;
}

QCoro::Task<std::unique_ptr<XcbInputGrab>> XcbInputGrab::grab(quintptr windowID, std::chrono::milliseconds bound)
{
    if (!applicationConnection() || !windowID)
        co_return std::unique_ptr<XcbInputGrab>();
    if (std::unique_ptr<XcbInputGrab> held = tryGrab(windowID))
        co_return held;
    // Tried again from the event loop, never by blocking it: the other grab's end is usually reported to our
    // windows; where it is not, a try every little while finds it.
    constexpr std::chrono::milliseconds unreportedRetry {50};
    const QDeadlineTimer deadline(bound);
    XcbUngrabWatch watch;
    while (!deadline.hasExpired()) {
        watch.expect(std::min(unreportedRetry, std::chrono::milliseconds(deadline.remainingTime())));
        co_await qCoro(&watch, &XcbUngrabWatch::released);
        if (std::unique_ptr<XcbInputGrab> held = tryGrab(windowID))
            co_return held;
    }
    qCWarning(lcCapture) << "could not grab the pointer and keyboard";
    co_return std::unique_ptr<XcbInputGrab>();
}

XcbInputGrab::~XcbInputGrab()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    if (xcb_connection_t* c = applicationConnection()) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        // Back where it was, unless that window has gone meanwhile (then the server's revert stands).
        const xcb_window_t window = m_focusBefore.window;
        if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || stateOf(c, window).viewable)
            xcb_set_input_focus(c, m_focusBefore.revertTo, window, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

#include "Platform/X11/XcbInputGrab.h"

#include "Platform/LogCategories.h"

#include <QGuiApplication>
#include <QThread>

#include <xcb/xcb.h>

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

}  // namespace

std::unique_ptr<XcbInputGrab> XcbInputGrab::grab(quintptr windowID)
{
    xcb_connection_t* c = applicationConnection();
    if (!c || !windowID)
        return nullptr;
    const auto window = xcb_window_t(windowID);
    // A menu or another program may hold a grab for a moment (a shortcut's key still down): try for ~0.5 s.
    for (int attempt = 0; attempt < 25; ++attempt) {
        if (grabPointer(c, window)) {
            if (grabKeyboard(c, window))
                return std::unique_ptr<XcbInputGrab>(new XcbInputGrab);
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        QThread::msleep(20);
    }
    qCWarning(lcCapture) << "could not grab the pointer and keyboard";
    return nullptr;
}

XcbInputGrab::~XcbInputGrab()
{
    if (xcb_connection_t* c = applicationConnection()) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

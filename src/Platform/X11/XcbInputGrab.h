#pragma once

#include "Platform/InputGrab.h"

#include <QAbstractNativeEventFilter>
#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <memory>

// An active grab of the pointer and the keyboard for one of this application's windows, on the application's
// own X connection, released when the object goes away. Events over the application's other windows are still
// reported to those windows (owner events), so overlays on several monitors keep working; everything else goes
// to the grab window. The grab window also takes the keyboard focus, and takes it back while the grab lasts from
// a managed window of ours that the window manager gives it to (mutter does after a menu closes, in its own time):
// with the focus in another of our windows (the settings), owner events would report the keys there, and Qt would
// send them there. Qt hears of neither that focus nor of an overlay losing the focus, so that keys pressed before
// the focus is back still reach the overlay. Our override-redirect windows (the overlays of other monitors) may have
// it. On release the focus goes back where it was, or to the window of ours the window manager gave it to meanwhile.
// Main thread only; needs the xcb platform.
class XcbInputGrab : public InputGrab, public QAbstractNativeEventFilter
{
public:
    ~XcbInputGrab() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    XcbInputGrab(const XcbInputGrab&) = delete;
    XcbInputGrab& operator=(const XcbInputGrab&) = delete;

    // A menu or another program may hold a grab for a moment (a shortcut's key still down).
    static constexpr std::chrono::milliseconds retryBound {500};

    // Grabs both devices for the mapped window `windowID`, trying again when the X server reports a grab's end
    // (or a moment later) while another client holds them, up to `bound`. Nothing when not on X11 or when
    // either grab could not be had (then neither is held).
    static QCoro::Task<std::unique_ptr<XcbInputGrab>> grab(quintptr windowID, std::chrono::milliseconds bound = retryBound);

private:
    struct Focus
    {
        quint32 window = 0;  // a window, or None / PointerRoot
        quint8 revertTo = 0;
    };

    XcbInputGrab(quint32 window, Focus before);
    // One attempt at both grabs.
    static std::unique_ptr<XcbInputGrab> tryGrab(quintptr windowID);

    quint32 m_window;
    Focus m_focusBefore;
};

#pragma once

#include "Platform/InputGrab.h"

#include <QCoroTask>
#include <QtGlobal>

#include <chrono>
#include <memory>

// An active grab of the pointer and the keyboard for one of this application's windows, on the application's
// own X connection, released when the object goes away. Events over the application's other windows are still
// reported to those windows (owner events), so overlays on several monitors keep working; everything else goes
// to the grab window. Main thread only; needs the xcb platform.
class XcbInputGrab : public InputGrab
{
public:
    ~XcbInputGrab() override;
    XcbInputGrab(const XcbInputGrab&) = delete;
    XcbInputGrab& operator=(const XcbInputGrab&) = delete;

    // A menu or another program may hold a grab for a moment (a shortcut's key still down).
    static constexpr std::chrono::milliseconds retryBound {500};

    // Grabs both devices for the mapped window `windowID`, trying again when the X server reports a grab's end
    // (or a moment later) while another client holds them, up to `bound`. Nothing when not on X11 or when
    // either grab could not be had (then neither is held).
    static QCoro::Task<std::unique_ptr<XcbInputGrab>> grab(quintptr windowID, std::chrono::milliseconds bound = retryBound);

private:
    XcbInputGrab() = default;
    // One attempt at both grabs.
    static std::unique_ptr<XcbInputGrab> tryGrab(quintptr windowID);
};

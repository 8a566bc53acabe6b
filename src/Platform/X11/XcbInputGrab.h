#pragma once

#include "Platform/InputGrab.h"

#include <QtGlobal>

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

    // Grabs both devices for the mapped window `windowID`, retrying briefly while another client holds them.
    // Nothing when not on X11 or when either grab could not be had (then neither is held).
    static std::unique_ptr<XcbInputGrab> grab(quintptr windowID);

private:
    XcbInputGrab() = default;
};

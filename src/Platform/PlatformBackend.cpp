#include "Platform/PlatformBackend.h"

#include "Platform/GlobalEscapeMonitor.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputGrab.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/X11/X11PlatformBackend.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbGlobalEscapeMonitor.h"
#include "Platform/X11/XcbGlobalKeyGrabber.h"
#include "Platform/X11/XcbInputGrab.h"

PlatformBackend::~PlatformBackend() = default;

std::unique_ptr<ScreenGrabber> PlatformBackend::openStreamGrabberDrawingPointer()
{
    return openStreamGrabber();
}

void PlatformBackend::markFloatingOverlay(quint64) {}

bool PlatformBackend::isCompositing()
{
    return false;
}

std::optional<quint64> PlatformBackend::activeWindow()
{
    return std::nullopt;
}

void PlatformBackend::requestWindowActivation(quint64) {}

std::unique_ptr<PlatformBackend> PlatformBackend::create()
{
    return std::make_unique<X11PlatformBackend>();
}

// The grabs and the keyboard watch of overlays: X11 is the only backend today.
std::unique_ptr<InputGrab> InputGrab::grab(quintptr windowID)
{
    return XcbInputGrab::grab(windowID);
}

std::unique_ptr<GlobalEscapeMonitor> GlobalEscapeMonitor::create()
{
    return std::make_unique<XcbGlobalEscapeMonitor>();
}

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::create()
{
    return std::make_unique<XcbGlobalKeyGrabber>();
}

#include "Platform/PlatformBackend.h"

#include "Platform/DisplayServerKind.h"
#include "Platform/GlobalEscapeMonitor.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputGrab.h"
#include "Platform/PlatformDiagnostics.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowWithdrawalWatch.h"
#include "Platform/Wayland/InactiveGlobalEscapeMonitor.h"
#include "Platform/Wayland/PortalGlobalKeyGrabber.h"
#include "Platform/Wayland/UnavailableGlobalKeyGrabber.h"
#include "Platform/Wayland/WaylandPlatformBackend.h"
#include "Platform/X11/X11PlatformBackend.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbGlobalEscapeMonitor.h"
#include "Platform/X11/XcbGlobalKeyGrabber.h"
#include "Platform/X11/XcbInputGrab.h"
#include "Platform/X11/XcbWithdrawalWatch.h"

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

bool PlatformBackend::listsWindows() const
{
    return true;
}

PlatformDiagnostics PlatformBackend::diagnostics()
{
    PlatformDiagnostics report;
    report.session = name();
    // Nothing here goes through the desktop portals: asking the bus about them would start them for nothing
    // (seconds on a fresh session, with answers that differ while they start).
    report.stillCaptures = report.streams = report.syntheticScrolling = report.globalShortcuts = report.windowCapture
        = name();
    return report;
}

std::optional<QPoint> PlatformBackend::windowPosition(quint64)
{
    return std::nullopt;
}

std::unique_ptr<PlatformBackend> PlatformBackend::create()
{
    if (DisplayServerKinds::current() == DisplayServerKind::wayland)
        return std::make_unique<WaylandPlatformBackend>();
    return std::make_unique<X11PlatformBackend>();
}

// A Wayland compositor tells no program about others' drawing: there, no watch.
std::unique_ptr<WindowWithdrawalWatch> WindowWithdrawalWatch::watch(const std::vector<quint64>& windowIds,
                                                                    const QRect& areaInRoot)
{
    if (DisplayServerKinds::current() != DisplayServerKind::x11)
        return nullptr;
    std::vector<xcb_window_t> windows;
    for (const quint64 id : windowIds)
        windows.push_back(xcb_window_t(id));
    return XcbWithdrawalWatch::watch(windows, areaInRoot);
}

// The grabs and the keyboard watch of overlays. A Wayland compositor gives a fullscreen window the pointer and
// the keyboard by itself and shows no program the keys of others' windows.
QCoro::Task<std::unique_ptr<InputGrab>> InputGrab::grab(quintptr windowID)
{
    if (DisplayServerKinds::current() == DisplayServerKind::wayland)
        co_return std::unique_ptr<InputGrab>();
    QCoro::Task<std::unique_ptr<XcbInputGrab>> grabbing = XcbInputGrab::grab(windowID);
    std::unique_ptr<InputGrab> held = co_await std::move(grabbing);
    co_return held;
}

std::unique_ptr<GlobalEscapeMonitor> GlobalEscapeMonitor::create()
{
    if (DisplayServerKinds::current() == DisplayServerKind::wayland)
        return std::make_unique<InactiveGlobalEscapeMonitor>();
    return std::make_unique<XcbGlobalEscapeMonitor>();
}

std::unique_ptr<GlobalKeyGrabber> GlobalKeyGrabber::create()
{
    if (DisplayServerKinds::current() == DisplayServerKind::wayland) {
        // The desktop's global shortcuts portal where it has one (KDE Plasma, GNOME); none elsewhere (sway).
        if (std::unique_ptr<PortalGlobalKeyGrabber> portal = PortalGlobalKeyGrabber::open())
            return portal;
        return std::make_unique<UnavailableGlobalKeyGrabber>();
    }
    return std::make_unique<XcbGlobalKeyGrabber>();
}

/*
 * Holds the answers a backend gives where it overrides nothing, and picks the backend for the
 * session. The defaults describe a desktop with few abilities: most questions get false or
 * nothing, and requests have no effect. The key grabber and the Escape monitor are real but
 * inactive objects, so callers need no null check for these two.
 */
#include "Platform/PlatformBackend.h"

#include "Platform/DisplayServerKind.h"
#include "Platform/GlobalEscapeMonitor.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputGrab.h"
#include "Platform/PlatformDiagnostics.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowWithdrawalWatch.h"
#include "Platform/Wayland/InactiveGlobalEscapeMonitor.h"
#include "Platform/Wayland/UnavailableGlobalKeyGrabber.h"
#include "Platform/Wayland/WaylandPlatformBackend.h"
#include "Platform/X11/X11PlatformBackend.h"

#include <QCoroTimer>

PlatformBackend::~PlatformBackend() = default;

std::unique_ptr<ScreenGrabber> PlatformBackend::openStreamGrabberDrawingPointer()
{
    return openStreamGrabber();
}

QString PlatformBackend::displayServerDescription() const
{
    return QStringLiteral("the %1 desktop").arg(name());
}

std::optional<QString> PlatformBackend::startFailure()
{
    return std::nullopt;
}

bool PlatformBackend::placesOwnWindows() const
{
    return true;
}

bool PlatformBackend::grabsInput() const
{
    return false;
}

QCoro::Task<std::unique_ptr<InputGrab>> PlatformBackend::grabInput(quintptr)
{
    // The task ends at once with a null grab, so the caller must test the result and not just wait
    // for it.
    co_return std::unique_ptr<InputGrab>();
}

bool PlatformBackend::preparesOverlayWindows() const
{
    return false;
}

std::unique_ptr<GlobalKeyGrabber> PlatformBackend::createGlobalKeyGrabber()
{
    return std::make_unique<UnavailableGlobalKeyGrabber>();
}

std::unique_ptr<GlobalEscapeMonitor> PlatformBackend::createGlobalEscapeMonitor()
{
    return std::make_unique<InactiveGlobalEscapeMonitor>();
}

std::unique_ptr<WindowWithdrawalWatch> PlatformBackend::watchWindowWithdrawal(const std::vector<quint64>&, const QRect&)
{
    // A null pointer, unlike the two inactive objects above: callers have to check for it.
    return nullptr;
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

QCoro::Task<> PlatformBackend::activeWindowChange(std::chrono::milliseconds bound)
{
    // Nothing is listened to here, so the whole bound passes: with 200 ms the task ends after
    // about 200 ms whether or not another window became active.
    co_await QCoro::sleepFor(bound);
}

bool PlatformBackend::listsWindows() const
{
    return true;
}

PlatformDiagnostics PlatformBackend::diagnostics()
{
    // Only the names are filled in; `portals` stays empty and `throughPortals` false.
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
    // Any kind other than wayland gets the X11 backend, so a newly added kind would too until it
    // has a branch here.
    if (DisplayServerKinds::current() == DisplayServerKind::wayland)
        return std::make_unique<WaylandPlatformBackend>();
    return std::make_unique<X11PlatformBackend>();
}

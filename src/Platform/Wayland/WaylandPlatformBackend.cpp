#include "Platform/Wayland/WaylandPlatformBackend.h"

#include "Platform/CursorReader.h"
#include "Platform/DesktopPortals.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/PlatformDiagnostics.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/TextRecognitionModule.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalGlobalKeyGrabber.h"
#include "Platform/Wayland/PortalScreenshotGrabber.h"
#include "Platform/Wayland/PortalSyntheticPointer.h"
#include "Platform/Wayland/ScreenShareRefusal.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "Platform/Wayland/UnlistedWindowList.h"
#include "Platform/Wayland/WaylandScreenSource.h"

#include <QGuiApplication>

namespace {

// The monitors' union in root pixels, as the portal's image covers it; empty when they are not known.
QRect desktopRect()
{
    QRect desktop;
    for (const PlatformScreen& screen : WaylandScreenSource::currentScreens())
        desktop = desktop.united(screen.nativeGeometry);
    return desktop;
}

}  // namespace

WaylandPlatformBackend::WaylandPlatformBackend() = default;
WaylandPlatformBackend::~WaylandPlatformBackend() = default;

QString WaylandPlatformBackend::name() const
{
    return QStringLiteral("Wayland");
}

// Where neither Qt nor the compositor says what the monitors are, a screenshot measures the desktop: the
// grabber's, so that the capture that asked for the screens uses the same one.
std::unique_ptr<ScreenSource> WaylandPlatformBackend::createScreenSource()
{
    return std::make_unique<WaylandScreenSource>([this] {
        ScreenGrabber& grabber = stillImageGrabber();
        return grabber.grab(grabber.screenRect());
    });
}

ScreenGrabber& WaylandPlatformBackend::stillImageGrabber()
{
    // Asked once: the frontend offers the portal for as long as it runs, and a capture says so if it went away.
    if (!m_screenshotPortalFound) {
        QString absence;
        if (!DesktopPortals::version(QStringLiteral("Screenshot"), &absence))
            throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                       DesktopPortals::screenshotPortalAbsence(absence));
        m_screenshotPortalFound = true;
    }
    if (!m_stillGrabber)
        m_stillGrabber = std::make_unique<PortalScreenshotGrabber>(&desktopRect);
    return *m_stillGrabber;
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openStreamGrabber()
{
    return openSharedScreen(WaylandStreamGrabber::Options {});
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openStreamGrabberDrawingPointer()
{
    WaylandStreamGrabber::Options options;
    options.drawsPointer = true;
    return openSharedScreen(options);
}

std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openWindowStreamGrabber()
{
    WaylandStreamGrabber::Options options;
    options.source = ScreenCastPortalSession::window;
    return openSharedScreen(options);
}

// A desktop that refused a share it was asked for afresh (no grant to restore, which it might have forgotten) cannot
// share in this session: later recordings and scrolling captures are refused before the person chooses an area.
std::unique_ptr<ScreenGrabber> WaylandPlatformBackend::openSharedScreen(WaylandStreamGrabber::Options options)
{
    const bool afresh = options.source != ScreenCastPortalSession::monitor
                        || settings().stringForKey(WaylandStreamGrabber::restoreTokenKey).isEmpty();
    try {
        return std::make_unique<WaylandStreamGrabber>(settings(), options);
    } catch (const ScreenShareRefusal&) {
        if (afresh)
            m_sharingRefused = true;
        throw;
    }
}

UserDefaults& WaylandPlatformBackend::settings()
{
    std::call_once(m_settingsOpened, [this] { m_settings = UserDefaults::atFile(UserDefaults::standardFilePath()); });
    return *m_settings;
}

// The compositor draws the pointer into a stream itself where it can; there is no image of it to read apart.
std::unique_ptr<CursorReader> WaylandPlatformBackend::openCursorReader()
{
    return nullptr;
}

WindowList& WaylandPlatformBackend::windowList()
{
    if (!m_windowList)
        m_windowList = std::make_unique<UnlistedWindowList>();
    return *m_windowList;
}

SyntheticPointer& WaylandPlatformBackend::syntheticPointer()
{
    if (!m_pointer)
        m_pointer = std::make_unique<PortalSyntheticPointer>(&settings());
    return *m_pointer;
}

TextRecognitionEngines& WaylandPlatformBackend::textRecognition()
{
    if (!m_textRecognition)
        m_textRecognition = std::make_unique<TextRecognitionModule>();
    return *m_textRecognition;
}

// Answered without asking the desktop: this is checked on the main thread before every capture, which then asks
// the desktop itself, awaited (readyToGrab()). Granted while the screenshot portal is there: the desktop decides
// each screenshot as it is asked, so a refusal, a cancelled dialog or a missing answer is that capture's failure,
// and the next capture asks again.
bool WaylandPlatformBackend::screenCaptureGranted()
{
    try {
        stillImageGrabber();
    } catch (const PlatformCaptureError&) {
        return false;
    }
    return true;
}

std::optional<QString> WaylandPlatformBackend::screenCaptureUnavailableReason()
{
    try {
        stillImageGrabber();
    } catch (const PlatformCaptureError& error) {
        return error.reason();
    }
    return std::nullopt;
}

// Recordings and scrolling captures stream through the ScreenCast portal alone: the Screenshot portal is not asked (a desktop may not
// answer it at all), and the person's consent is asked, or a remembered grant restored, when the stream starts.
bool WaylandPlatformBackend::screenRecordingGranted()
{
    return !m_sharingRefused && ScreenCastPortalSession::offer().version != 0;
}

std::optional<QString> WaylandPlatformBackend::screenRecordingUnavailableReason()
{
    if (m_sharingRefused)
        return QString::fromLatin1(QT_TRANSLATE_NOOP("L10n",
            "This desktop refused to share the screen, so Vellumix cannot record it or take scrolling captures in this "
            "session. Check that sharing the screen works in another program, or run vellumix doctor, which tries it; "
            "then start Vellumix again."));
    if (ScreenCastPortalSession::offer().version != 0)
        return std::nullopt;
    return QString::fromLatin1(QT_TRANSLATE_NOOP("L10n",
        "This desktop has no screen-sharing portal, so Vellumix cannot record the screen or take scrolling captures. "
        "Install xdg-desktop-portal and the portal backend of your desktop (such as xdg-desktop-portal-gnome, -kde "
        "or -wlr), sign out and in again, then try again."));
}

// A compositor that stops answering stops every client alike; portal calls carry their own time limits instead.
std::unique_ptr<DisplayWatchdog> WaylandPlatformBackend::watchDisplay(std::chrono::milliseconds,
                                                                      std::function<void()>)
{
    return std::make_unique<DisplayWatchdog>();
}

// Qt may still run on the desktop's X server (XWayland), where our windows place themselves.
bool WaylandPlatformBackend::placesOwnWindows() const
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// sway and mutter render a full-screen window over black, leaving out the windows under it.
bool WaylandPlatformBackend::hidesWhatLiesUnderFullScreenWindows() const
{
    return true;
}

std::unique_ptr<GlobalKeyGrabber> WaylandPlatformBackend::createGlobalKeyGrabber()
{
    // The desktop's global shortcuts portal where it has one (KDE Plasma, GNOME); none elsewhere (sway).
    if (std::unique_ptr<PortalGlobalKeyGrabber> portal = PortalGlobalKeyGrabber::open())
        return portal;
    return PlatformBackend::createGlobalKeyGrabber();
}

bool WaylandPlatformBackend::listsWindows() const
{
    return false;
}

// An offered portal may still refuse every share (xdg-desktop-portal-wlr under a compositor without a GPU): a share
// is started as a recording starts it, with the grant it would use and keeping the one it is given, and one frame
// read from it.
QString WaylandPlatformBackend::shareTrial()
{
    try {
        WaylandStreamGrabber grabber(settings(), WaylandStreamGrabber::Options {});
        const QRect screen = grabber.screenRect();
        if (grabber.grab(QRect(screen.topLeft(), QSize(1, 1))).isNull())
            return QStringLiteral("the shared screen sent no picture");
    } catch (const PlatformCaptureError& error) {
        return error.reason();
    }
    return {};
}

PlatformDiagnostics WaylandPlatformBackend::diagnostics()
{
    PlatformDiagnostics report;
    report.session = name();
    report.throughPortals = true;
    report.portals = PlatformDiagnostics::probePortals();
    const auto offered = [&report](const char* portal) {
        return PlatformDiagnostics::versionOf(report.portals, QString::fromLatin1(portal)).has_value();
    };
    report.stillCaptures = offered("Screenshot") ? QStringLiteral("Screenshot portal")
                                                 : QStringLiteral("not available (no Screenshot portal)");
    report.shellScreenshotServiceMissing = !offered("Screenshot") && DesktopPortals::gnomeShellScreenshotServiceMissing();
    report.streams = offered("ScreenCast") ? QStringLiteral("ScreenCast portal and PipeWire (asks once, then remembers)")
                                           : QStringLiteral("not available (no ScreenCast portal)");
    if (offered("ScreenCast"))
        report.shareTrial = shareTrial();
    report.streamsUnavailable = screenRecordingUnavailableReason().value_or(QString());
    report.syntheticScrolling = offered("RemoteDesktop")
        ? QStringLiteral("RemoteDesktop portal (pointer axis)")
        : QStringLiteral("not available: scroll manually during a scrolling capture");
    report.globalShortcuts = QStringLiteral("not available: bind a desktop shortcut to "
                                            "vellumix 'vellumix://capture-area'");
    report.windowCapture = QStringLiteral("not available: windows cannot be listed on Wayland");
    return report;
}

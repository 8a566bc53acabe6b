#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "Capture/ScreenCaptureService.h"
#include "Platform/PlatformBackend.h"
#include "Platform/BundleInfo.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/PlatformPermissions.h"
#include "Platform/ScreenGrabber.h"
#include "Utilities/WaitForTask.h"

#include <QFile>

#include <algorithm>

namespace {

// The first process argument exactly as the executable was started (relative when started relatively).
QString startedAs()
{
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = commandLine.read(64 * 1024);
    return QFile::decodeName(bytes.left(bytes.indexOf('\0')));
}

QString orUnknown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("unknown") : value;
}

// "Screenshot v2, ScreenCast v4, RemoteDesktop (not offered)".
QString portalList(const std::vector<PlatformDiagnostics::Portal>& portals)
{
    QStringList entries;
    for (const PlatformDiagnostics::Portal& portal : portals) {
        entries << (portal.version ? QStringLiteral("%1 v%2").arg(portal.name).arg(*portal.version)
                                   : QStringLiteral("%1 (%2)").arg(portal.name, orUnknown(portal.absence)));
    }
    return entries.isEmpty() ? QStringLiteral("unknown") : entries.join(QStringLiteral(", "));
}

// What to do when the screen could not be read through the Screenshot portal, by what stood in the way: a portal
// that answered no (or nothing), a backend without the interface, or no portal service at all.
QStringList screenshotPortalHint(const PlatformDiagnostics& platform)
{
    const std::vector<PlatformDiagnostics::Portal>& portals = platform.portals;
    const auto screenshot = std::find_if(portals.begin(), portals.end(), [](const PlatformDiagnostics::Portal& portal) {
        return portal.name == QLatin1String("Screenshot");
    });
    if (screenshot != portals.end() && screenshot->version) {
        return {QStringLiteral("  → the desktop's screenshot portal gave no screenshot (refused, cancelled, or no answer):"),
                QStringLiteral("    allow screenshots for Vellumix when the desktop asks, then try again.")};
    }
    if (screenshot != portals.end() && screenshot->absence == QLatin1String("not offered")) {
        QStringList hint{QStringLiteral("  → capture-* needs a screenshot portal: xdg-desktop-portal runs, but the portal backend"),
                         QStringLiteral("    running for this desktop offers no Screenshot interface.")};
        if (platform.shellScreenshotServiceMissing) {
            hint << QStringLiteral("    The GNOME backend takes screenshots only through GNOME Shell's screenshot service")
                 << QStringLiteral("    (org.gnome.Shell.Screenshot), which is not running: screenshots work in a GNOME Shell")
                 << QStringLiteral("    session (mutter alone has no screenshot service).");
        }
        return hint;
    }
    return {QStringLiteral("  → capture-* needs the desktop's screenshot portal: install xdg-desktop-portal and"),
            QStringLiteral("    your desktop's portal backend, allow screenshots for Vellumix, then try again.")};
}

// The platform's answer once the screen was read as a capture reads it: where a read is a question to the
// desktop (a portal), it is asked first.
QCoro::Task<bool> screenReadable(PlatformBackend& platform)
{
    bool answered = false;
    try {
        ScreenGrabber& grabber = platform.stillImageGrabber();
        answered = co_await grabber.readyToGrab();
    } catch (const PlatformCaptureError&) {
        co_return false;
    }
    co_return answered && platform.screenCaptureGranted();
}

}  // namespace

QString VellumixCLI::doctorReport(const DoctorFindings& findings)
{
    const PlatformDiagnostics& platform = findings.platform;
    const bool viaPortals = platform.throughPortals;
    QStringList lines{
        QStringLiteral("vellumix doctor"),
        (viaPortals ? QStringLiteral("  screen capture:          ") : QStringLiteral("  screen capture (X11):    "))
            + (findings.screenCaptureGranted ? QStringLiteral("readable ✓") : QStringLiteral("NOT readable ✗")),
        (viaPortals ? QStringLiteral("  synthetic input:         ") : QStringLiteral("  synthetic input (XTEST): "))
            + (findings.syntheticInputAvailable ? QStringLiteral("available ✓")
                                                : QStringLiteral("not available (optional: auto-scroll)")),
        QStringLiteral("  application id:          ") + orUnknown(findings.applicationIdentifier),
        QStringLiteral("  binary:                  ") + orUnknown(findings.binary),
        QStringLiteral("  session:                 ") + orUnknown(platform.session),
        QStringLiteral("  desktop portals:         ")
            + (viaPortals || !platform.portals.empty() ? portalList(platform.portals) : QStringLiteral("not used on X11")),
        QStringLiteral("  still captures:          ") + orUnknown(platform.stillCaptures),
        QStringLiteral("  streams:                 ") + orUnknown(platform.streams),
        QStringLiteral("  synthetic scrolling:     ") + orUnknown(platform.syntheticScrolling),
        QStringLiteral("  global shortcuts:        ") + orUnknown(platform.globalShortcuts),
        QStringLiteral("  window capture:          ") + orUnknown(platform.windowCapture),
    };
    // Recordings and scrolling captures stream through the ScreenCast portal alone, whatever the Screenshot portal does.
    // An offered portal may still refuse every share (xdg-desktop-portal-wlr under a compositor without a GPU), and
    // starting one to find out would ask the person to choose a screen: the report claims no more than the offer.
    if (viaPortals) {
        QString recording = QStringLiteral("NOT available ✗ (no ScreenCast portal)");
        for (const PlatformDiagnostics::Portal& portal : platform.portals) {
            if (portal.name != QLatin1String("ScreenCast"))
                continue;
            recording = portal.version ? QStringLiteral("ScreenCast portal v%1 offered, untested (no share is started here)")
                                                   .arg(*portal.version)
                                       : QStringLiteral("NOT available ✗ (ScreenCast portal: %1)").arg(orUnknown(portal.absence));
        }
        lines.insert(2, QStringLiteral("  screen recording:        ") + recording);
    }
    if (!findings.screenCaptureGranted && viaPortals) {
        lines << screenshotPortalHint(platform);
    } else if (!findings.screenCaptureGranted) {
        lines << QStringLiteral("  → capture-* needs an X11 display it can read: run it in your X11 session")
              << QStringLiteral("    (DISPLAY set, for example :0), then try again.");
    }
    return lines.join(QLatin1Char('\n'));
}

int VellumixCLI::runDoctor(const CLIArguments&)
{
    // Every check is made once, before anything is printed. The portals answer on the application's bus.
    ensureApplication();
    DoctorFindings findings;
    // The very read a capture makes (same connection rules, same pixel formats, the desktop asked as a capture
    // asks it), so the two never disagree.
    findings.screenCaptureGranted = waitForTask(screenReadable(platform()));
    findings.syntheticInputAvailable = PlatformPermissions::accessibilityTrusted(platform());
    findings.applicationIdentifier = BundleInfo::identifier;
    findings.binary = startedAs();
    findings.platform = platform().diagnostics();
    CLIOutput::printLine(doctorReport(findings));
    return findings.screenCaptureGranted ? 0 : 1;
}

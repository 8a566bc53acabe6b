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

// `text` as hint lines under the report: "  → " before its first line, four spaces before the others, none longer
// than the report's own lines.
QStringList hintLines(const QString& text)
{
    constexpr int width = 100;
    QStringList lines;
    QString line = QStringLiteral("  →");
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (line.size() + 1 + word.size() > width && line.trimmed().size() > 1) {
            lines << line;
            line = QStringLiteral("   ");
        }
        line += QLatin1Char(' ') + word;
    }
    lines << line;
    return lines;
}

// The screen-recording line and, where recordings cannot stream, what to do. Recordings and scrolling captures
// stream through the ScreenCast portal alone, whatever the Screenshot portal does; an offered portal counts as
// working once a share has started and streamed (where none was tried, the line claims no more than the offer).
struct RecordingFinding
{
    QString line;
    QStringList hint;
    bool works = false;
};

RecordingFinding recordingFinding(const PlatformDiagnostics& platform)
{
    RecordingFinding finding{QStringLiteral("NOT available ✗ (no ScreenCast portal)"), {}, false};
    for (const PlatformDiagnostics::Portal& portal : platform.portals) {
        if (portal.name != QLatin1String("ScreenCast"))
            continue;
        if (!portal.version) {
            finding.line = QStringLiteral("NOT available ✗ (ScreenCast portal: %1)").arg(orUnknown(portal.absence));
        } else if (!platform.shareTrial) {
            finding.line = QStringLiteral("ScreenCast portal v%1 offered, untested (no share is started here)").arg(*portal.version);
            finding.works = true;
        } else if (platform.shareTrial->isEmpty()) {
            finding.line = QStringLiteral("ScreenCast portal v%1, sharing the screen works ✓").arg(*portal.version);
            finding.works = true;
        } else {
            finding.line = QStringLiteral("NOT available ✗ (ScreenCast portal v%1 offered, but sharing the screen failed)")
                               .arg(*portal.version);
            finding.hint = hintLines(QStringLiteral("record-screen and scrolling capture: ") + *platform.shareTrial);
        }
    }
    if (!finding.works && finding.hint.isEmpty() && !platform.streamsUnavailable.isEmpty())
        finding.hint = hintLines(platform.streamsUnavailable);
    return finding;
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
    const RecordingFinding recording = recordingFinding(platform);
    if (viaPortals)
        lines.insert(2, QStringLiteral("  screen recording:        ") + recording.line);
    if (!findings.screenCaptureGranted && viaPortals) {
        lines << screenshotPortalHint(platform);
    } else if (!findings.screenCaptureGranted) {
        lines << QStringLiteral("  → capture-* needs an X11 display it can read: run it in your X11 session")
              << QStringLiteral("    (DISPLAY set, for example :0), then try again.");
    }
    if (viaPortals)
        lines << recording.hint;
    return lines.join(QLatin1Char('\n'));
}

bool VellumixCLI::doctorFindsEverythingWorking(const DoctorFindings& findings)
{
    return findings.screenCaptureGranted && (!findings.platform.throughPortals || recordingFinding(findings.platform).works);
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
    return doctorFindsEverythingWorking(findings) ? 0 : 1;
}

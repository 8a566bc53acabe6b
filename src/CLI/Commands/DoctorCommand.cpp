#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "Capture/ScreenCaptureService.h"
#include "Platform/PlatformBackend.h"
#include "Platform/BundleInfo.h"
#include "Platform/PlatformPermissions.h"

#include <QFile>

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

}  // namespace

QString VellumixCLI::signingDescription()
{
    // The platform's signing tool does not exist here, and no grant depends on a signature.
    return QStringLiteral("unknown (codesign unavailable)");
}

QString VellumixCLI::doctorReport(const DoctorFindings& findings)
{
    QStringList lines{
        QStringLiteral("vellumix doctor"),
        QStringLiteral("  screen recording (TCC): ")
            + (findings.screenCaptureGranted ? QStringLiteral("granted ✓") : QStringLiteral("NOT granted ✗")),
        QStringLiteral("  accessibility (AX):     ")
            + (findings.accessibilityTrusted ? QStringLiteral("granted ✓") : QStringLiteral("not granted (optional)")),
        QStringLiteral("  bundle id:              ") + orUnknown(findings.bundleIdentifier),
        QStringLiteral("  binary:                 ") + orUnknown(findings.binary),
        QStringLiteral("  signing:                ") + findings.signing,
    };
    if (!findings.screenCaptureGranted) {
        lines << QStringLiteral("  → capture-* needs Screen Recording. Grant it in your X11 session ▸")
              << QStringLiteral("    DISPLAY ▸ a readable X server for Vellumix, then relaunch.");
    }
    return lines.join(QLatin1Char('\n'));
}

int VellumixCLI::runDoctor()
{
    // Both grants are queried once, before anything is printed.
    DoctorFindings findings;
    // The very check a capture makes (same connection rules, same pixel formats), so the two never disagree.
    findings.screenCaptureGranted = platform().screenCaptureGranted();
    findings.accessibilityTrusted = PlatformPermissions::accessibilityTrusted();
    findings.bundleIdentifier = BundleInfo::identifier;
    findings.binary = startedAs();
    findings.signing = signingDescription();
    CLIOutput::printLine(doctorReport(findings));
    return findings.screenCaptureGranted ? 0 : 1;
}

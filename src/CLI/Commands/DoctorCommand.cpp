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

QString VellumixCLI::doctorReport(const DoctorFindings& findings)
{
    QStringList lines{
        QStringLiteral("vellumix doctor"),
        QStringLiteral("  screen capture (X11):    ")
            + (findings.screenCaptureGranted ? QStringLiteral("granted ✓") : QStringLiteral("NOT granted ✗")),
        QStringLiteral("  synthetic input (XTEST): ")
            + (findings.syntheticInputAvailable ? QStringLiteral("available ✓")
                                                : QStringLiteral("not available (optional: auto-scroll)")),
        QStringLiteral("  application id:          ") + orUnknown(findings.applicationIdentifier),
        QStringLiteral("  binary:                  ") + orUnknown(findings.binary),
    };
    if (!findings.screenCaptureGranted) {
        lines << QStringLiteral("  → capture-* needs an X11 display it can read: run it in your X11 session")
              << QStringLiteral("    (DISPLAY set, for example :0), then try again.");
    }
    return lines.join(QLatin1Char('\n'));
}

int VellumixCLI::runDoctor()
{
    // Both checks are made once, before anything is printed.
    DoctorFindings findings;
    // The very check a capture makes (same connection rules, same pixel formats), so the two never disagree.
    findings.screenCaptureGranted = platform().screenCaptureGranted();
    findings.syntheticInputAvailable = PlatformPermissions::accessibilityTrusted();
    findings.applicationIdentifier = BundleInfo::identifier;
    findings.binary = startedAs();
    CLIOutput::printLine(doctorReport(findings));
    return findings.screenCaptureGranted ? 0 : 1;
}

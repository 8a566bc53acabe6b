#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "Platform/BundleInfo.h"
#include "Platform/PlatformPermissions.h"

#include <QFile>
#include <QFileInfo>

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
    // Linux has no code signature that grants depend on; what matters instead is which file runs and that
    // it is a plain executable (not a link target that vanished or was replaced).
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QFileInfo info(executable);
    const bool regular = !executable.isEmpty() && info.exists() && info.isFile() && !info.isSymLink()
        && info.isExecutable();
    return QStringLiteral("none on Linux (no code signing); %1 %2")
        .arg(orUnknown(executable),
             regular ? QStringLiteral("is a regular executable ✓") : QStringLiteral("is not a regular executable ✗"));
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
    findings.screenCaptureGranted = PlatformPermissions::screenCaptureGranted();
    findings.accessibilityTrusted = PlatformPermissions::accessibilityTrusted();
    findings.bundleIdentifier = BundleInfo::identifier;
    findings.binary = startedAs();
    findings.signing = signingDescription();
    CLIOutput::printLine(doctorReport(findings));
    return findings.screenCaptureGranted ? 0 : 1;
}

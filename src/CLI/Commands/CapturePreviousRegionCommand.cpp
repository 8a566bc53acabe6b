/*
 * Captures the remembered area or full screen again and writes it to the output file. The stored
 * selection is first matched against the connected screens, and outcomes that leave nothing to
 * capture end the command before a capture starts.
 */
#include "CLI/VellumixCLI.h"

#include "App/AppPreferences.h"
#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "Capture/HeadlessCaptureProvider.h"
#include "Capture/PreviousCaptureReplay.h"
#include "Platform/UserDefaults.h"

int VellumixCLI::runCapturePreviousRegion(const CLIArguments& arguments)
{
    const OutputTarget output = outputTarget(arguments);
    ensureApplication();
    const AppPreferences preferences(defaults());
    // With remembering switched off, a selection still in the settings is ignored and counts as
    // nothing stored.
    const std::optional<StoredCaptureSelection> stored =
        preferences.rememberLastCaptureSelection() ? preferences.lastCaptureSelection() : std::nullopt;
    // Settings that could not be read say nothing about whether a region was captured.
    if (const QString failure = defaults().lastError(); !stored && !failure.isEmpty())
        throw CLIError::captureFailed(failure);
    // The two outcomes without a target are thrown below, so the capture callable meets only a
    // full screen or a selection, and its std::get relies on that.
    const PreviousCaptureReplay::Outcome replay = PreviousCaptureReplay::outcomeAgainstConnectedScreens(stored, screens());
    if (std::holds_alternative<PreviousCaptureReplay::NothingStored>(replay))
        throw CLIError::badArguments(
            QStringLiteral("no previous region: run capture-region (or capture an area in the app) first"));
    if (std::holds_alternative<PreviousCaptureReplay::DisplayGone>(replay))
        throw CLIError::captureFailed(QStringLiteral("no display is connected"));

    HeadlessCaptureProvider* provider = capture();
    // The outcome is captured by value, so the callable owns the target it reads.
    const QSize written = runWrittenCapture(output, [provider, replay]() {
        // A remembered full screen is captured by its identifier, connected or not: the service says when not.
        if (const auto* fullscreen = std::get_if<PreviousCaptureReplay::Fullscreen>(&replay))
            return provider->captureDisplay(fullscreen->displayID);
        return provider->captureSelection(std::get<CaptureSelection>(replay));
    });
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}

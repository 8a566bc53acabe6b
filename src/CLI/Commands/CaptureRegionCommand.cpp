/*
 * Captures the region given by --rect into the output file, then remembers it.
 */
#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "Capture/HeadlessCaptureProvider.h"

int VellumixCLI::runCaptureRegion(const CLIArguments& arguments)
{
    const OutputTarget output = outputTarget(arguments);
    ensureApplication();
    const CaptureSelection region = regionTarget(arguments);
    HeadlessCaptureProvider* provider = capture();
    const QSize written =
        runWrittenCapture(output, [provider, region]() { return provider->captureSelection(region); });
    // A failed capture or write throws before this point, so it cannot replace the region
    // remembered earlier.
    rememberLastRegion(region);
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}

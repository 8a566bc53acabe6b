#include "CLI/VellumixCLI.h"

#include "CLI/CLIOutput.h"
#include "CLI/EmptyCapture.h"
#include "Capture/CaptureError.h"
#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Platform/PlatformPermissions.h"

#include <QRegularExpression>

#include <limits>

namespace {

constexpr double defaultMaxSeconds = 30;
constexpr double defaultIdleSeconds = 3;

// A whole number of seconds, or `fallback` when the flag is absent or not an integer. An integer too large for
// 64 bits is still a whole number: it keeps its sign and counts as the largest duration there is.
double wholeSeconds(const CLIArguments& arguments, const QString& flag, double fallback)
{
    const std::optional<QString> text = arguments.string(flag);
    if (!text)
        return fallback;
    if (const std::optional<qint64> value = CLIArguments::parseStrictInteger(*text))
        return double(*value);
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(*text).hasMatch()) {
        const double largest = std::numeric_limits<double>::max();
        return text->startsWith(QLatin1Char('-')) ? -largest : largest;
    }
    return fallback;
}

}  // namespace

int VellumixCLI::runCaptureScrolling(const CLIArguments& arguments)
{
    const OutputTarget output = outputTarget(arguments);
    const CaptureSelection region = regionTarget(arguments);
    const bool autoScroll = !arguments.flag(QStringLiteral("no-auto-scroll"));
    const double maxSeconds = wholeSeconds(arguments, QStringLiteral("max-seconds"), defaultMaxSeconds);
    const double idleSeconds = wholeSeconds(arguments, QStringLiteral("idle-seconds"), defaultIdleSeconds);
    ensureApplication();

    const CaptureOutcome::Success written = runWrittenCapture(output, [=, this]() -> QCoro::Task<QImage> {
        const ScrollingCaptureConfiguration configuration = ScrollingCaptureConfiguration::standard();
        if (autoScroll && !PlatformPermissions::accessibilityTrusted()) {
            throw CaptureError::captureFailed(
                QStringLiteral(QT_TRANSLATE_NOOP("L10n", "auto-scroll needs Accessibility permission for Vellumix "
                                                         "(X server ▸ XTEST extension), or pass --no-auto-scroll")));
        }
        // A capture that may not last at all has nothing to stitch.
        if (!(maxSeconds > 0) || !(idleSeconds > 0))
            throw EmptyCapture(QStringLiteral("scrolling capture produced no image"));
        HeadlessScrollingSession session(platform(), region.frame, region.screen, autoScroll, maxSeconds, idleSeconds,
                                         configuration);
        QCoro::Task<std::optional<QImage>> running = session.run();
        const std::optional<QImage> image = co_await std::move(running);
        if (!image || image->isNull())
            throw EmptyCapture(QStringLiteral("scrolling capture produced no image"));
        co_return *image;
    });
    CLIOutput::emitResult(output.text, written.width, written.height);
    return 0;
}

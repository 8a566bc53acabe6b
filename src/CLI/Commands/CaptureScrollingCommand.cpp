#include "CLI/VellumixCLI.h"

#include "CLI/CLIError.h"
#include "CLI/CLIOutput.h"
#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionGeometry.h"
#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Capture/Scrolling/ScrollingImageStitcher.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformPermissions.h"
#include "Platform/SyntheticPointer.h"
#include "Utilities/L10n.h"

#include <QRegularExpression>

#include <limits>
#include <memory>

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

// What a capture that may stop short says on stderr, so that a caller can tell a whole page from part of one.
std::optional<QString> endWarning(ScrollingCaptureEndReason reason, double maxSeconds, double idleSeconds)
{
    using Reason = ScrollingCaptureEndReason;
    const auto seconds = [](double value) { return QString::number(value, 'g', 12); };
    switch (reason) {
    case Reason::reachedEnd:
        return std::nullopt;
    case Reason::deadline:
        return QStringLiteral("scrolling capture reached --max-seconds (%1 s) before the end of the content; the image "
                              "holds what was scrolled until then").arg(seconds(maxSeconds));
    case Reason::idle:
        return QStringLiteral("scrolling capture ended after %1 s without new rows; the image ends where scrolling "
                              "stopped").arg(seconds(idleSeconds));
    case Reason::cannotScroll:
        return QStringLiteral("scrolling capture could not scroll the content (already at its end, or the window does "
                              "not scroll with the wheel); the image holds only what was visible");
    case Reason::lostTrack:
        return QStringLiteral("scrolling capture lost track of the content (a scroll step too large to overlap, or a "
                              "blank stretch taller than the region); the image ends at the last row it could join");
    case Reason::ambiguousContent:
        return QStringLiteral("scrolling capture stopped: the content repeats at a fixed pitch, so how far it scrolled "
                              "cannot be told; the image ends at the last certain row");
    case Reason::pointerLeftRegion:
        return QStringLiteral("scrolling capture stopped: the pointer left the region, so auto-scroll could not go on; "
                              "the image holds what was scrolled until then");
    case Reason::reachedRowLimit:
        return QStringLiteral("scrolling capture reached its limit of %1 rows; the rest of the content is not in the "
                              "image").arg(ScrollingImageStitcher::rowLimit);
    case Reason::streamFailed:
        return QStringLiteral("scrolling capture's screen stream stopped; the image holds what was stitched before");
    case Reason::cancelled:
        return QStringLiteral("scrolling capture was cancelled; the image holds what was stitched before");
    }
    return std::nullopt;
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

    auto reason = std::make_shared<ScrollingCaptureEndReason>(ScrollingCaptureEndReason::reachedEnd);
    const QSize written = runWrittenCapture(output, [=, this]() -> QCoro::Task<QImage> {
        const ScrollingCaptureConfiguration configuration = ScrollingCaptureConfiguration::standard();
        if (autoScroll && !PlatformPermissions::accessibilityTrusted(platform())) {
            // A desktop without any synthetic input has no permission to grant.
            if (!platform().syntheticPointer().canBeAllowed())
                throw CaptureError::captureFailed(QStringLiteral(QT_TRANSLATE_NOOP(
                    "L10n", "auto-scroll is not available on this desktop (it offers no synthetic input), so pass "
                            "--no-auto-scroll and scroll manually")));
            throw CaptureError::captureFailed(
                QStringLiteral(QT_TRANSLATE_NOOP("L10n", "auto-scroll needs synthetic input (the X server's XTEST "
                                                         "extension, or the desktop's remote desktop portal on "
                                                         "Wayland), or pass --no-auto-scroll")));
        }
        // A capture that may not last at all gives its first frame; one that would end as idle before its first look
        // has nothing to stitch.
        if (!(idleSeconds > 0))
            throw CLIError::captureFailed(QStringLiteral("scrolling capture produced no image"));
        // Only what the display shows can scroll into view: a region sticking out is clipped, one wholly off
        // its display is refused as a still capture refuses it.
        const std::optional<QRectF> visible = CaptureSelectionGeometry::visiblePart(region.frame, region.screen.frame);
        if (!visible)
            throw CaptureError::areaOutsideItsScreen();
        HeadlessScrollingSession session(platform(), screens(), *visible, region.screen, autoScroll, maxSeconds,
                                         idleSeconds, configuration);
        QCoro::Task<HeadlessScrollingSession::Result> running = session.run();
        const HeadlessScrollingSession::Result result = co_await std::move(running);
        if (!result.image || result.image->isNull())
            throw CLIError::captureFailed(QStringLiteral("scrolling capture produced no image"));
        *reason = result.reason;
        co_return *result.image;
    });
    if (const std::optional<QString> warning = endWarning(*reason, maxSeconds, idleSeconds))
        CLIOutput::warn(*warning);
    CLIOutput::emitResult(output.text, written.width(), written.height());
    return 0;
}

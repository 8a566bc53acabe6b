/*
 * Runs a scrolling capture from the selection to the stitched image. capture() trims the region,
 * looks up the window to scroll, creates the session, has the application's own windows withdrawn
 * and then awaits the session. The windows are brought back before the result or the error goes
 * on. start() offers the same to callers with a callback, through deliver(), which packs either
 * ending into an Outcome.
 */
#include "UI/Scrolling/ScrollingCaptureService.h"

#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Capture/WindowTargetResolver.h"
#include "Platform/LogCategories.h"
#include "Platform/PlatformBackend.h"
#include "UI/Scrolling/ScrollingCaptureChromeWindows.h"
#include "UI/WindowPlacement.h"

ScrollingCaptureService::ScrollingCaptureService(PlatformBackend& platform, const Screens& screens,
                                                 ScrollingCaptureConfiguration configuration)
    : m_platform(platform)
    , m_screens(screens)
    , m_configuration(configuration)
{
}

QCoro::Task<std::optional<QImage>> ScrollingCaptureService::capture(CaptureSelection selection, bool autoScroll)
{
    const ScrollingCaptureConfiguration configuration = m_configuration;
    // The lambda holds its own copies of the configuration and the placement and does not capture
    // the service.
    auto makeChrome = [configuration, placement = WindowPlacement(m_platform)]() -> std::unique_ptr<ScrollingCaptureChrome> {
        return std::make_unique<ScrollingCaptureChromeWindows>(configuration, placement);
    };
    // Where the panel can only lie over the area (an area as tall as its screen), the rows under it are never
    // taken: the picture would hold the panel.
    const QRectF leftClear = ScrollingCaptureChromeWindows::regionLeftClear(selection, autoScroll, configuration);
    if (leftClear != selection.frame) {
        qCDebug(lcCapture) << "Scrolling capture: the panel lies over the area's bottom; the capture ends above it at"
                           << leftClear;
        selection.frame = leftClear;
    }
    // The application under the region's centre is the one the person scrolls.
    const std::optional<WindowTargetResolver::RunningApplication> target =
        WindowTargetResolver::application(selection.frame.center(), m_platform.windowList(), m_screens);
    // Worked out before the selection is moved into the session below, and after the trimming, so
    // it covers only the rows that are captured.
    const QRect region = HeadlessScrollingSession::regionInRootPixels(selection.frame, selection.screen);
    const std::shared_ptr<ScrollingCaptureSession> session = ScrollingCaptureSession::create(
        m_platform, m_screens, std::move(selection), autoScroll, m_configuration,
        std::move(makeChrome), {}, makeFrameSource);
    if (target)
        qCDebug(lcCapture).noquote() << QStringLiteral("Scrolling capture of %1 (window %2)").arg(target->name).arg(target->windowID);
    // With no application under the centre, the session keeps its own default target.
    if (target)
        session->targetWindow = target->windowID;
    m_lastSession = session;

    // Starts as a function that does nothing, for when no way to withdraw windows is set.
    OwnWindowsExclusion::Restore restore = [] {};
    if (m_withdrawOwnWindows) {
        QCoro::Task<OwnWindowsExclusion::Restore> withdrawing = m_withdrawOwnWindows(region);
        restore = co_await std::move(withdrawing);
    }
    std::optional<QImage> image;
    // The error is held back instead of leaving at once, so the windows return on failure too.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QImage>> running = session->run();
        image = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // The hook may hand back an empty function, and calling that would throw.
    if (restore)
        restore();
    if (failure)
        std::rethrow_exception(failure);
    co_return image;
}

void ScrollingCaptureService::start(CaptureSelection selection, bool autoScroll, Completion completion)
{
    QCoro::Task<std::optional<QImage>> capturing = capture(std::move(selection), autoScroll);
    // deliver() takes the task and the completion by value, so its coroutine owns both after
    // start() has returned.
    deliver(std::move(capturing), std::move(completion));
}

QCoro::Task<> ScrollingCaptureService::deliver(QCoro::Task<std::optional<QImage>> capturing, Completion completion)
{
    Outcome outcome;
    try {
        outcome.image = co_await std::move(capturing);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // Called outside the try block, so an exception from the completion itself is not taken for a
    // failed capture and does not lead to a second call.
    completion(std::move(outcome));
}

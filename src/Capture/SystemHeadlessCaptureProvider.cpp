/*
 * Passes each headless capture request on to the shared screenshot service and awaits the answer.
 * Errors thrown there reach the caller through the await, as nothing is caught here.
 */
#include "Capture/SystemHeadlessCaptureProvider.h"

#include "Capture/ScreenCaptureService.h"

SystemHeadlessCaptureProvider::SystemHeadlessCaptureProvider(std::shared_ptr<ScreenCaptureService> screenshotService)
    : m_screenshotService(std::move(screenshotService))
{
}

SystemHeadlessCaptureProvider::~SystemHeadlessCaptureProvider() = default;

QCoro::Task<QImage> SystemHeadlessCaptureProvider::captureDisplay(quint32 displayID)
{
    QImage image = co_await m_screenshotService->captureDisplay(displayID);
    co_return image;
}

QCoro::Task<QImage> SystemHeadlessCaptureProvider::captureDisplayUnderCursor()
{
    QImage image = co_await m_screenshotService->captureDisplayUnderCursor();
    co_return image;
}

QCoro::Task<QImage> SystemHeadlessCaptureProvider::captureSelection(CaptureSelection selection)
{
    // The region capture needs the context prepared for the selection's screen, so this step has
    // to finish first.
    const auto context = co_await m_screenshotService->prepareRegionCapture(selection.screen);
    QImage image = co_await m_screenshotService->captureRegion(selection.frame, context);
    co_return image;
}

// The name and title are taken by value, so they live in the coroutine's frame while the awaited
// call may still refer to them.
QCoro::Task<QImage> SystemHeadlessCaptureProvider::captureWindow(QString ownerName, std::optional<QString> title)
{
    QImage image = co_await m_screenshotService->captureWindow(ownerName, title);
    co_return image;
}

QCoro::Task<AgentTargetList> SystemHeadlessCaptureProvider::agentTargets()
{
    AgentTargetList targets = co_await m_screenshotService->agentTargets();
    co_return targets;
}

/*
 * Passes each capture request on to the shared screenshot service and awaits its result. Nothing
 * is caught here, so an exception from the service reaches whoever awaits the task.
 */
#include "Capture/HeadlessCaptureProvider.h"

#include "Capture/ScreenCaptureService.h"

HeadlessCaptureProvider::HeadlessCaptureProvider(std::shared_ptr<ScreenCaptureService> screenshotService)
    : m_screenshotService(std::move(screenshotService))
{
}

HeadlessCaptureProvider::~HeadlessCaptureProvider() = default;

QCoro::Task<QImage> HeadlessCaptureProvider::captureDisplay(quint32 displayID)
{
    QImage image = co_await m_screenshotService->captureDisplay(displayID);
    co_return image;
}

QCoro::Task<QImage> HeadlessCaptureProvider::captureDisplayUnderCursor()
{
    QImage image = co_await m_screenshotService->captureDisplayUnderCursor();
    co_return image;
}

// Takes the selection by value, so that it stays valid in the coroutine while either step is
// suspended. The context has to be prepared first, for the selection's own screen, because
// captureRegion() needs it.
QCoro::Task<QImage> HeadlessCaptureProvider::captureSelection(CaptureSelection selection)
{
    const auto context = co_await m_screenshotService->prepareRegionCapture(selection.screen);
    QImage image = co_await m_screenshotService->captureRegion(selection.frame, context);
    co_return image;
}

QCoro::Task<QImage> HeadlessCaptureProvider::captureWindow(QString ownerName, std::optional<QString> title)
{
    QImage image = co_await m_screenshotService->captureWindow(ownerName, title);
    co_return image;
}

QCoro::Task<AgentTargetList> HeadlessCaptureProvider::agentTargets()
{
    AgentTargetList targets = co_await m_screenshotService->agentTargets();
    co_return targets;
}

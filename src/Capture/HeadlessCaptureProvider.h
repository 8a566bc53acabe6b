#pragma once

#include "Capture/HeadlessCaptureProviding.h"

#include <memory>

class ScreenCaptureService;

// The command line's capture provider: every operation is served by the screen capture service.
class HeadlessCaptureProvider : public HeadlessCaptureProviding
{
public:
    explicit HeadlessCaptureProvider(std::shared_ptr<ScreenCaptureService> screenshotService);
    ~HeadlessCaptureProvider() override;

    QCoro::Task<QImage> captureDisplay(quint32 displayID) override;
    QCoro::Task<QImage> captureDisplayUnderCursor() override;
    QCoro::Task<QImage> captureSelection(CaptureSelection selection) override;
    QCoro::Task<QImage> captureWindow(QString ownerName, std::optional<QString> title) override;
    QCoro::Task<AgentTargetList> agentTargets() override;

    ScreenCaptureService& screenshotService() const { return *m_screenshotService; }

private:
    std::shared_ptr<ScreenCaptureService> m_screenshotService;
};

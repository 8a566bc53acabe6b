#pragma once

#include "Capture/AgentTargetList.h"
#include "Capture/ContentFilter.h"
#include "Capture/FrozenScreens.h"
#include "Capture/OwnWindowsExclusion.h"
#include "Capture/Screen.h"
#include "Capture/ScreenCaptureRegionContext.h"
#include "Capture/ShareableContent.h"
#include "Capture/StreamConfiguration.h"

#include <QCoroTask>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <exception>
#include <functional>
#include <optional>

class CaptureError;
class PlatformBackend;
class ScreenGrabber;
class Screens;

// Still screenshots from the platform: a display (by identifier or under the pointer), a region of a display,
// the largest window of an application, and every display for the frozen backdrop; plus the target list of
// the agent command line. Images are in the display's own pixels, origin top-left. Main thread; every failure
// reaches callers as a CaptureError.
class ScreenCaptureService
{
public:
    using ContentSource = std::function<ShareableContent()>;
    using ImageSource = std::function<QImage(const ContentFilter&, const StreamConfiguration&)>;
    using AccessCheck = std::function<bool()>;
    // Finishes once the image source can read without waiting on the desktop (ScreenGrabber::readyToGrab); false
    // when the desktop answered with a failure, which the read then reports.
    using ImageSourceReady = std::function<QCoro::Task<bool>()>;
    // Why the display cannot be reached, or nothing when it can.
    using ReachabilityCheck = std::function<std::optional<QString>()>;

    // Content, pixels and the access check from the platform's window list and still grabber. `platform` and
    // `screens` must outlive the service.
    ScreenCaptureService(PlatformBackend& platform, const Screens& screens);
    // Tests say where content and pixels come from; without an access check, access counts as not granted.
    ScreenCaptureService(const Screens& screens, ContentSource contentSource, ImageSource imageSource,
                         AccessCheck accessCheck = {}, ImageSourceReady imageSourceReady = {});

    // How the application withdraws its own windows for display captures; none by default (the command line
    // has no windows).
    void setOwnWindowsExclusion(OwnWindowsExclusion::Withdraw withdraw) { m_withdrawOwnWindows = std::move(withdraw); }

    QCoro::Task<QImage> captureDisplayUnderCursor() const;
    QCoro::Task<QImage> captureDisplay(quint32 displayID) const;
    QCoro::Task<ScreenCaptureRegionContext> prepareRegionCapture(Screen screen) const;
    QCoro::Task<QImage> captureRegion(QRectF region, ScreenCaptureRegionContext context) const;
    QCoro::Task<QImage> captureWindow(QString ownerName, std::optional<QString> title) const;
    QCoro::Task<AgentTargetList> agentTargets() const;
    QCoro::Task<FrozenScreens> freezeScreens() const;

    // The region (global points) as whole pixels of a display image of `imageSize`, origin top-left.
    static QRectF pixelAlignedCropRect(const QRectF& region, const QRectF& screenFrame, double pointPixelScale, const QSizeF& imageSize);
    // Rounded half away from zero and at least 1; a non-finite side becomes 1. Logs when it had to clamp.
    static std::pair<int, int> sanitizedPixelSize(const QSizeF& size, const QString& context);
    // Turns a failure of the capture layer into the CaptureError callers see, logging it once.
    CaptureError mapCaptureError(std::exception_ptr error, const QString& context) const;
    // Screen capture is possible when the display is reachable and a one-pixel grab succeeds.
    bool hasScreenCaptureAccess() const;

    static StreamConfiguration makeConfiguration(const ContentFilter& filter);
    // Reads the filter's pixels with `grabber` at the configuration's size. Throws ScreenContentError.
    static QImage captureWithGrabber(ScreenGrabber& grabber, const ContentFilter& filter,
                                     const StreamConfiguration& configuration);

private:
    QCoro::Task<ShareableContent> shareableContent() const;
    QCoro::Task<QImage> captureImage(ContentFilter filter, StreamConfiguration configuration) const;

    const Screens& m_screens;
    ContentSource m_contentSource;
    ImageSource m_imageSource;
    ImageSourceReady m_imageSourceReady;
    AccessCheck m_accessCheck;
    ReachabilityCheck m_reachabilityCheck = [] { return std::optional<QString>(); };
    OwnWindowsExclusion::Withdraw m_withdrawOwnWindows;
};

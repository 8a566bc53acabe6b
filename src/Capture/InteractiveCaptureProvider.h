#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/ScreenCaptureProviding.h"

#include <QCoroTask>

#include <functional>

class AreaSelecting;
class InteractiveScreenshotTaking;
class ScreenCaptureService;
class ScrollingCaptureStarting;

// The application's capture provider. Areas and windows come from the interactive screenshot tool, displays and
// known selections from the screen capture service, scrolling content from the interactive scrolling capture, and
// the all-in-one selection from the application's own overlay, optionally over frozen images of every display so
// that what was on screen when the shortcut was pressed is what gets captured. Every part given must outlive the
// provider. Main thread.
class InteractiveCaptureProvider final : public ScreenCaptureProviding
{
public:
    using FreezeScreens = std::function<QCoro::Task<FrozenScreens>()>;

    // Without `freezeScreens` the displays are frozen through `service`. Without `scrolling` a scrolling
    // capture fails with a capture error.
    InteractiveCaptureProvider(const ScreenCaptureService& service, AreaSelecting& areaSelector,
                               InteractiveScreenshotTaking& screenshotTool, ScrollingCaptureStarting* scrolling = nullptr,
                               FreezeScreens freezeScreens = {});

    QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() override;
    QCoro::Task<QImage> captureFullScreen(std::optional<quint32> displayID) override;
    QCoro::Task<std::optional<QImage>> captureWindow() override;
    QCoro::Task<QImage> captureSelection(CaptureSelection selection) override;
    QCoro::Task<std::optional<QImage>> captureScrolling(std::optional<CaptureSelection> selection,
                                                        bool autoScroll) override;
    QCoro::Task<std::optional<CaptureSelectionCaptureResult>> selectArea(CaptureSelectionRequest request,
                                                                         bool freezingScreen) override;

    void setScrollingCapture(ScrollingCaptureStarting* scrolling) { m_scrolling = scrolling; }

    // The selection's pixels: cut from the frozen display when it was frozen, else captured live.
    static QCoro::Task<QImage> selectedRegionImage(const ScreenCaptureService& service, CaptureSelection selection,
                                                   std::optional<FrozenScreens> frozen);

private:
    // The overlay's answer, with AreaSelectionError turned into the capture error callers know.
    QCoro::Task<std::optional<struct AreaSelectionOutcome>> presentOverlay(CaptureSelectionRequest request);

    const ScreenCaptureService& m_service;
    AreaSelecting& m_areaSelector;
    InteractiveScreenshotTaking& m_screenshotTool;
    ScrollingCaptureStarting* m_scrolling;
    FreezeScreens m_freezeScreens;
};

#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Interactive/InteractiveScreenshotTaking.h"

#include <QCoroTask>
#include <QImage>

#include <optional>

class CaptureOverlayPresence;
class PlatformBackend;
class ScreenCaptureService;
class Screens;
class SystemAreaSelector;
struct ContentWindow;

// The application's interactive screenshot tool, in process: freezes every display, lets the person drag an area
// on the selection overlay the application keeps ready (`areaSelector`) or click a window, and gives the chosen
// pixels cut from that same still image. Escape cancels either. Main thread; every part given must outlive it.
class OverlayScreenshotTool final : public InteractiveScreenshotTaking
{
public:
    OverlayScreenshotTool(PlatformBackend& platform, const Screens& screens, CaptureOverlayPresence& presence,
                          const ScreenCaptureService& service, SystemAreaSelector& areaSelector);

    // Loads what the area overlay's first painting needs (fonts, glyphs, symbols, the painter's helpers) by
    // painting it once into an image that is dropped at once. Shows nothing.
    void prepare();

    QCoro::Task<std::optional<InteractiveAreaCaptureResult>> captureArea() override;
    QCoro::Task<std::optional<QImage>> captureWindow() override;

private:
    // The window's own pixels, else what the frozen displays showed of it.
    QImage windowImage(const ContentWindow& window, const FrozenScreens& frozen);

    PlatformBackend& m_platform;
    const Screens& m_screens;
    CaptureOverlayPresence& m_presence;
    const ScreenCaptureService& m_service;
    SystemAreaSelector& m_areaSelector;
};

#pragma once

#include "Capture/CaptureSelection.h"
#include "Capture/FrozenScreens.h"
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"
#include "UI/Overlay/SystemAreaSelector.h"

#include <QCoroTask>
#include <QImage>

#include <optional>

class PlatformBackend;
class ScreenCaptureService;
class Screens;
struct ContentWindow;

// One run of our interactive screenshot tool: freezes every display, lets the user drag an area (confirmed with
// Return or the Capture button) or click a window over the frozen image, and gives the chosen pixels. Escape
// cancels either. Main thread; the backend, the screens and the service must outlive the session.
class ScreenCaptureToolSession
{
public:
    struct Capture
    {
        QImage image;                          // device pixels
        std::optional<CaptureSelection> area;  // the area the image shows; nothing for a window
    };

    ScreenCaptureToolSession(PlatformBackend& platform, const Screens& screens, const ScreenCaptureService& service);

    // Readies the area overlay so that a later run() shows it at once: its windows and the grabber's memory
    // (SystemAreaSelector::prepare), and everything its first painting loads, by painting it once into an image.
    // Shows nothing.
    void prepare();

    // The chosen pixels; nothing when the user cancelled. Throws CaptureError (or AreaSelectionError without a
    // screen) when nothing can be captured.
    QCoro::Task<std::optional<Capture>> run(ScreenCaptureToolArguments::Selection selection);

private:
    void rehearseAreaOverlay();
    QCoro::Task<std::optional<Capture>> selectArea(FrozenScreens frozen);
    QCoro::Task<std::optional<Capture>> pickWindow(FrozenScreens frozen);
    // The window's own pixels, else what the frozen displays showed of it.
    QImage windowImage(const ContentWindow& window, const FrozenScreens& frozen);

    PlatformBackend& m_platform;
    const Screens& m_screens;
    const ScreenCaptureService& m_service;
    SystemAreaSelector m_areaSelector;
};

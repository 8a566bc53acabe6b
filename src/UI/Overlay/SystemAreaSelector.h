#pragma once

#include "Capture/FrozenScreens.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/Screen.h"
#include "UI/Overlay/CaptureSelectionView.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CaptureOverlayPresence;
class CaptureSelectionWindowPool;
class PlatformBackend;
class ScreenCaptureService;
class Screens;

// The application's area selector: the selection overlay on every monitor, starting on the one under the
// pointer. Each call shows a new overlay; its windows are kept hidden for the next call, which then appears
// without allocating them again. Main thread.
class SystemAreaSelector : public AreaSelecting
{
public:
    using ScreenUnderCursor = std::function<std::optional<Screen>()>;
    using Present = std::function<QCoro::Task<std::optional<AreaSelectionOutcome>>(Screen, CaptureSelectionRequest)>;
    // Images of the monitors to paint where the request brings no frozen backdrop; nothing paints them dark.
    using DisplayCapture = std::function<QCoro::Task<std::optional<FrozenScreens>>()>;

    // The defaults: the screen under the pointer, the overlay presenter over the connected screens, and a
    // capture of every display through `service` (our own windows left out). `platform` places the overlay's
    // windows and grabs the input for them; `presence` hears while the overlay is up. `platform`, `screens`,
    // `presence` and `service` must outlive the selector.
    SystemAreaSelector(PlatformBackend& platform, const Screens& screens, CaptureOverlayPresence& presence,
                       const ScreenCaptureService& service,
                       ScreenUnderCursor screenUnderCursor = {}, Present present = {},
                       CaptureSelectionView::Options options = {});
    // Seams for tests: where the displays' images come from.
    SystemAreaSelector(PlatformBackend& platform, const Screens& screens, CaptureOverlayPresence& presence,
                       DisplayCapture displayCapture,
                       ScreenUnderCursor screenUnderCursor, Present present = {},
                       CaptureSelectionView::Options options = {});

    // Every display frozen through `service`; nothing when that fails (the overlay then paints them dark).
    static DisplayCapture freezingWith(const ScreenCaptureService& service);

    // Readies what the next overlay needs, for a quicker first showing: the native windows of the connected
    // screens, without their buffers (those come with the first showing and are kept from then on). Shows
    // nothing; does nothing while an overlay is up or where the platform gains nothing from it.
    void prepare();

    // Throws AreaSelectionError::noDisplay, without showing anything, when no screen is connected.
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectArea(CaptureSelectionRequest request) override;

private:
    QCoro::Task<std::optional<AreaSelectionOutcome>> presentOverlay(Screen start, CaptureSelectionRequest request);

    PlatformBackend& m_platform;
    const Screens& m_screens;
    CaptureOverlayPresence& m_presence;
    ScreenUnderCursor m_screenUnderCursor;
    Present m_present;
    DisplayCapture m_displayCapture;
    CaptureSelectionView::Options m_options;
    std::shared_ptr<CaptureSelectionWindowPool> m_windows;
};

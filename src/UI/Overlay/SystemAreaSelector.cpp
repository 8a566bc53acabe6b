#include "UI/Overlay/SystemAreaSelector.h"

#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Platform/PlatformBackend.h"
#include "UI/Overlay/CaptureSelectionPresenter.h"
#include "UI/Overlay/CaptureSelectionWindowPool.h"

#include <memory>

namespace {

std::optional<Screen> screenUnderPointer(const Screens& screens)
{
    const std::optional<QPointF> pointer = screens.mouseLocation();
    return ScreenLocator::screenContaining(pointer.value_or(QPointF()), screens);
}

// A free coroutine, so that its frame holds the service itself rather than a lambda's captures.
QCoro::Task<std::optional<FrozenScreens>> freezeEveryDisplay(const ScreenCaptureService& service)
{
    try {
        co_return co_await service.freezeScreens();
    } catch (...) {
        co_return std::nullopt;
    }
}

bool coversEveryScreen(const std::optional<FrozenScreens>& backdrop, const std::vector<Screen>& screens)
{
    if (!backdrop)
        return false;
    for (const Screen& screen : screens) {
        if (!backdrop->frame(screen))
            return false;
    }
    return true;
}

}  // namespace

SystemAreaSelector::SystemAreaSelector(PlatformBackend& platform, const Screens& screens,
                                       CaptureOverlayPresence& presence, const ScreenCaptureService& service,
                                       ScreenUnderCursor screenUnderCursor, Present present,
                                       CaptureSelectionView::Options options)
    : SystemAreaSelector(platform, screens, presence, freezingWith(service), std::move(screenUnderCursor), std::move(present),
                         options)
{
}

SystemAreaSelector::SystemAreaSelector(PlatformBackend& platform, const Screens& screens,
                                       CaptureOverlayPresence& presence, DisplayCapture displayCapture,
                                       ScreenUnderCursor screenUnderCursor, Present present,
                                       CaptureSelectionView::Options options)
    : m_platform(platform)
    , m_screens(screens)
    , m_presence(presence)
    , m_screenUnderCursor(screenUnderCursor ? std::move(screenUnderCursor)
                                            : ScreenUnderCursor([&screens] { return screenUnderPointer(screens); }))
    , m_present(std::move(present))
    , m_displayCapture(displayCapture ? std::move(displayCapture)
                                      : DisplayCapture([]() -> QCoro::Task<std::optional<FrozenScreens>> {
                                            co_return std::nullopt;
                                        }))
    , m_options(options)
    , m_windows(std::make_shared<CaptureSelectionWindowPool>(WindowPlacement(platform)))
{
}

SystemAreaSelector::DisplayCapture SystemAreaSelector::freezingWith(const ScreenCaptureService& service)
{
    return [&service] { return freezeEveryDisplay(service); };
}

void SystemAreaSelector::prepare()
{
    // Only X servers have buffers worth making early (a Wayland session has no capture to prepare).
    if (m_windows->isShowing() || !m_platform.preparesOverlayWindows())
        return;
    m_windows->prepare(m_screens.all());
}

QCoro::Task<std::optional<AreaSelectionOutcome>> SystemAreaSelector::selectArea(CaptureSelectionRequest request)
{
    const std::optional<Screen> start = m_screenUnderCursor();
    if (!start)
        throw AreaSelectionError::noDisplay();
    if (m_present)
        co_return co_await m_present(*start, std::move(request));
    co_return co_await presentOverlay(*start, std::move(request));
}

QCoro::Task<std::optional<AreaSelectionOutcome>> SystemAreaSelector::presentOverlay(Screen start, CaptureSelectionRequest request)
{
    std::vector<Screen> screens = m_screens.all();
    if (screens.empty())
        screens.push_back(start);
    // Where a still capture asks the desktop, a streamed area (a recording's, a scrolling capture's) is chosen
    // without a frozen backdrop: some desktops never answer that question, and the stream comes another way.
    const bool withoutBackdrop = request.areaIsStreamed && m_platform.stillCapturesAskTheDesktop();
    std::optional<FrozenScreens> display;
    if (!withoutBackdrop && !coversEveryScreen(request.backdrop, screens))
        display = co_await m_displayCapture();
    // Without a frozen picture, the live screen shows through where the compositor blends the overlay.
    CaptureSelectionView::Options options = m_options;
    options.showsLiveScreen = withoutBackdrop && !m_platform.placesOwnWindows();
    // Kept alive here until the user has answered.
    auto presenter = std::make_shared<CaptureSelectionPresenter>(m_platform, m_presence, std::move(request), std::move(display),
                                                                  options, m_windows);
    co_return co_await presenter->present(start, screens);
}

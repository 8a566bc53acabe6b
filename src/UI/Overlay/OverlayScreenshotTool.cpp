#include "UI/Overlay/OverlayScreenshotTool.h"

#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/ShareableContent.h"
#include "Capture/StoredCaptureSelection.h"
#include "Platform/LogCategories.h"
#include "Platform/PlatformBackend.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/ScreenGrabber.h"
#include "UI/Overlay/CaptureSelectionWindow.h"
#include "UI/Overlay/CaptureWindowPicker.h"
#include "UI/Overlay/SystemAreaSelector.h"
#include "Utilities/L10n.h"

#include <QCoreApplication>

namespace {

// The area request of the tool: one button, since the tool only ever captures.
CaptureSelectionRequest areaRequest(std::optional<FrozenScreens> frozen)
{
    CaptureSelectionRequest request;
    request.minimumSelectionDimension = 1;
    request.helperText = L10n::tr("Drag to capture an area");
    request.actionStyle = CaptureSelectionActionStyle::Button{L10n::tr("Capture"),
                                                              QStringLiteral("viewfinder.rectangular"),
                                                              CaptureSelectionAction::capture};
    request.availablePresets = CapturePreset::allBuiltIns();
    request.backdrop = std::move(frozen);
    return request;
}

}  // namespace

OverlayScreenshotTool::OverlayScreenshotTool(PlatformBackend& platform, const Screens& screens,
                                             CaptureOverlayPresence& presence, const ScreenCaptureService& service,
                                             SystemAreaSelector& areaSelector)
    : m_platform(platform)
    , m_screens(screens)
    , m_presence(presence)
    , m_service(service)
    , m_areaSelector(areaSelector)
{
}

void OverlayScreenshotTool::prepare()
{
    // The first showing would otherwise load the fonts, glyphs and symbols of the hint and the toolbar while the
    // person waits. Without a backdrop the view paints the screen dark; one screen's image is enough.
    const std::vector<Screen> screens = m_screens.all();
    if (screens.empty())
        return;
    CaptureSelectionWindow window(WindowPlacement(m_platform), screens.front(), areaRequest(std::nullopt), std::nullopt,
                                  {});
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&target);
}

QCoro::Task<std::optional<InteractiveAreaCaptureResult>> OverlayScreenshotTool::captureArea()
{
    // The choice is made over a still image of every display, and the pixels come from that same moment.
    FrozenScreens frozen = co_await m_service.freezeScreens();
    const std::optional<AreaSelectionOutcome> outcome = co_await m_areaSelector.selectArea(areaRequest(frozen));
    if (!outcome || outcome->action == CaptureSelectionAction::cancel)
        co_return std::nullopt;
    // A copy, so that the frozen displays go as soon as this frame ends.
    QImage image = frozen.crop(outcome->selection.screen, outcome->selection.frame);
    if (image.isNull())
        throw CaptureError::captureFailed(L10n::tr("Failed to crop screenshot image"));
    co_return InteractiveAreaCaptureResult{std::move(image), StoredCaptureSelection::areaOf(outcome->selection)};
}

QCoro::Task<std::optional<QImage>> OverlayScreenshotTool::captureWindow()
{
    // A picker without windows would only wait for a click that picks nothing: say why instead.
    if (!m_platform.listsWindows())
        throw CaptureError::captureFailed(
            L10n::tr("this desktop does not show its windows to other programs, so a window cannot be captured on "
                     "its own. Capture an area instead."));
    FrozenScreens frozen = co_await m_service.freezeScreens();
    std::vector<ContentWindow> windows;
    try {
        windows = ShareableContent::current(m_platform.windowList(), m_screens).windows;
    } catch (const std::exception&) {
        throw m_service.mapCaptureError(std::current_exception(), QStringLiteral("screencapture.windowList"));
    }
    CaptureWindowPicker picker(m_platform, m_presence, m_screens.all(), frozen, std::move(windows),
                               QCoreApplication::applicationPid());
    const std::optional<ContentWindow> picked = co_await picker.pick();
    if (!picked)
        co_return std::nullopt;
    QImage image = windowImage(*picked, frozen);
    if (image.isNull())
        throw CaptureError::captureFailed(L10n::tr("Failed to crop screenshot image"));
    co_return image;
}

QImage OverlayScreenshotTool::windowImage(const ContentWindow& window, const FrozenScreens& frozen)
{
    QString reason;
    try {
        const QImage own = m_platform.stillImageGrabber().grabWindow(window.windowID, window.nativeBounds.size(), &reason);
        if (!own.isNull())
            return own;
    } catch (const PlatformCaptureError& error) {
        reason = error.reason();
    }
    qCWarning(lcCapture).noquote() << QStringLiteral("window %1 taken from the frozen screen: %2").arg(window.windowID).arg(reason);
    // The part of the window the frozen screen under its centre showed.
    for (const Screen& screen : m_screens.all()) {
        const std::optional<FrozenScreenFrame> frame = frozen.frame(screen);
        if (!frame || !screen.nativeGeometry.contains(window.nativeBounds.center()))
            continue;
        const QRect local = window.nativeBounds.translated(-screen.nativeGeometry.topLeft()).intersected(frame->image.rect());
        return local.isEmpty() ? QImage() : frame->image.copy(local);
    }
    return {};
}

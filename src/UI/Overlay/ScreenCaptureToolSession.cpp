#include "UI/Overlay/ScreenCaptureToolSession.h"

#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionRequest.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Screens.h"
#include "Capture/ShareableContent.h"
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

// The area request of the tool: no presets and one button, since the tool only ever captures.
CaptureSelectionRequest areaRequest(FrozenScreens frozen)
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

ScreenCaptureToolSession::ScreenCaptureToolSession(PlatformBackend& platform, const Screens& screens,
                                                   const ScreenCaptureService& service)
    : m_platform(platform)
    , m_screens(screens)
    , m_service(service)
    , m_areaSelector(screens, service)
{
}

void ScreenCaptureToolSession::prepare()
{
    m_areaSelector.prepare();
    rehearseAreaOverlay();
}

void ScreenCaptureToolSession::rehearseAreaOverlay()
{
    // The first showing of a process would otherwise load the fonts, glyphs and symbols of the hint and the
    // toolbar, and start the painter's helper threads, while the user waits (a third of its time). Without a
    // backdrop the view paints the screen dark, at no cost in memory.
    QImage target;
    for (const Screen& screen : m_screens.all()) {
        CaptureSelectionWindow window(screen, areaRequest({}), std::nullopt, {});
        if (target.size() != window.size())
            target = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&target);
    }
}

QCoro::Task<std::optional<ScreenCaptureToolSession::Capture>> ScreenCaptureToolSession::run(ScreenCaptureToolArguments::Selection selection)
{
    // Both choices are made over a still image of every display, and the pixels come from that same moment.
    FrozenScreens frozen = co_await m_service.freezeScreens();
    if (selection == ScreenCaptureToolArguments::Selection::area)
        co_return co_await selectArea(std::move(frozen));
    co_return co_await pickWindow(std::move(frozen));
}

QCoro::Task<std::optional<ScreenCaptureToolSession::Capture>> ScreenCaptureToolSession::selectArea(FrozenScreens frozen)
{
    const std::optional<AreaSelectionOutcome> outcome = co_await m_areaSelector.selectArea(areaRequest(frozen));
    if (!outcome)
        co_return std::nullopt;
    // Written out and gone with this process: no need to copy the pixels out of the frozen display first.
    const QImage image = frozen.cropSharing(outcome->selection.screen, outcome->selection.frame);
    if (image.isNull())
        throw CaptureError::captureFailed(L10n::tr("Failed to crop screenshot image"));
    co_return Capture{image, outcome->selection};
}

QCoro::Task<std::optional<ScreenCaptureToolSession::Capture>> ScreenCaptureToolSession::pickWindow(FrozenScreens frozen)
{
    std::vector<ContentWindow> windows;
    try {
        windows = ShareableContent::current(m_platform.windowList(), m_screens).windows;
    } catch (const std::exception&) {
        throw m_service.mapCaptureError(std::current_exception(), QStringLiteral("screencapture.windowList"));
    }
    CaptureWindowPicker picker(m_screens.all(), frozen, std::move(windows), QCoreApplication::applicationPid());
    const std::optional<ContentWindow> picked = co_await picker.pick();
    if (!picked)
        co_return std::nullopt;
    const QImage image = windowImage(*picked, frozen);
    if (image.isNull())
        throw CaptureError::captureFailed(L10n::tr("Failed to crop screenshot image"));
    co_return Capture{image, std::nullopt};
}

QImage ScreenCaptureToolSession::windowImage(const ContentWindow& window, const FrozenScreens& frozen)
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

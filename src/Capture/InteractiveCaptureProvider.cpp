/*
 * Serves each kind of capture by handing it to the screenshot tool, the capture service, the
 * scrolling capture or the selection overlay, and awaiting the answer. The overlay is reached
 * through presentOverlay from both captureScrolling and selectArea, so a missing screen becomes
 * the same CaptureError in either. An empty optional travels back to the caller as a cancelled
 * capture, while failures travel as exceptions. In selectArea the order matters: the displays are
 * frozen first, the overlay is presented next, and the pixels are fetched last.
 */
#include "Capture/InteractiveCaptureProvider.h"

#include "Capture/CaptureError.h"
#include "Capture/CaptureSelectionGeometry.h"
#include "Capture/Interactive/InteractiveScreenshotTaking.h"
#include "Capture/Overlay/AreaSelecting.h"
#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/ScreenCaptureService.h"
#include "Capture/Scrolling/ScrollingCaptureConfiguration.h"
#include "Capture/Scrolling/ScrollingCaptureStarting.h"
#include "Utilities/L10n.h"

InteractiveCaptureProvider::InteractiveCaptureProvider(const ScreenCaptureService& service,
                                                        AreaSelecting& areaSelector,
                                                        InteractiveScreenshotTaking& screenshotTool,
                                                        ScrollingCaptureStarting* scrolling,
                                                        FreezeScreens freezeScreens)
    : m_service(service)
    , m_areaSelector(areaSelector)
    , m_screenshotTool(screenshotTool)
    , m_scrolling(scrolling)
    , m_freezeScreens(std::move(freezeScreens))
{
    // The fallback holds a reference to the service itself, not to this provider or to the
    // constructor's parameter slot, so it works for as long as the service lives.
    if (!m_freezeScreens)
        m_freezeScreens = [&service] { return service.freezeScreens(); };
}

QCoro::Task<std::optional<InteractiveAreaCaptureResult>> InteractiveCaptureProvider::captureArea()
{
    // The handler only sets the flag, and the CaptureError is thrown once the handler has ended.
    // Exceptions of other types pass through to the caller unchanged.
    bool noDisplay = false;
    try {
        co_return co_await m_screenshotTool.captureArea();
    } catch (const AreaSelectionError&) {
        noDisplay = true;
    }
    if (noDisplay)
        throw CaptureError::noDisplay();
    co_return std::nullopt;
}

QCoro::Task<QImage> InteractiveCaptureProvider::captureFullScreen(std::optional<quint32> displayID)
{
    // Tests whether an identifier was given, not its value, so an identifier of 0 is still looked
    // up as a display.
    if (displayID)
        co_return co_await m_service.captureDisplay(*displayID);
    co_return co_await m_service.captureDisplayUnderCursor();
}

QCoro::Task<std::optional<QImage>> InteractiveCaptureProvider::captureWindow()
{
    co_return co_await m_screenshotTool.captureWindow();
}

QCoro::Task<QImage> InteractiveCaptureProvider::captureSelection(CaptureSelection selection)
{
    // The context prepared for the selection's screen has to be ready first, because captureRegion
    // takes it together with the frame.
    const ScreenCaptureRegionContext context = co_await m_service.prepareRegionCapture(selection.screen);
    co_return co_await m_service.captureRegion(selection.frame, context);
}

QCoro::Task<std::optional<QImage>> InteractiveCaptureProvider::captureScrolling(std::optional<CaptureSelection> selection,
                                                                                bool autoScroll)
{
    // Checked before anything is shown, so nobody is asked to draw an area that could not be
    // captured.
    if (!m_scrolling)
        throw CaptureError::captureFailed(L10n::tr("Scrolling capture is not available"));
    if (!selection) {
        // The overlay gets the scrolling capture's own minimum size, so the limit comes from the
        // same configuration the capture defines.
        const CaptureSelectionRequest request = CaptureSelectionRequest::scrolling(
            ScrollingCaptureConfiguration::standard().minimumSelectionDimension);
        const std::optional<AreaSelectionOutcome> outcome = co_await presentOverlay(request);
        // A cancelled overlay can come back as no outcome or as an outcome whose action is cancel.
        // Both end here, before a scrolling capture is started.
        if (!outcome || outcome->action == CaptureSelectionAction::cancel)
            co_return std::nullopt;
        selection = outcome->selection;
    } else {
        // Only what the display shows can scroll into view: a region given beforehand is clipped to its display,
        // and one with no part on it is refused as a still capture refuses it.
        const std::optional<QRectF> visible =
            CaptureSelectionGeometry::visiblePart(selection->frame, selection->screen.frame);
        if (!visible)
            throw CaptureError::areaOutsideItsScreen();
        // Only the frame is narrowed and the screen stays as given, so the two still belong
        // together when they are passed on.
        selection->frame = *visible;
    }
    co_return co_await m_scrolling->captureScrolling(*selection, autoScroll);
}

QCoro::Task<std::optional<AreaSelectionOutcome>> InteractiveCaptureProvider::presentOverlay(CaptureSelectionRequest request)
{
    bool noDisplay = false;
    try {
        co_return co_await m_areaSelector.selectArea(std::move(request));
    } catch (const AreaSelectionError&) {
        noDisplay = true;
    }
    if (noDisplay)
        throw CaptureError::noDisplay();
    co_return std::nullopt;
}

QCoro::Task<std::optional<CaptureSelectionCaptureResult>> InteractiveCaptureProvider::selectArea(
    CaptureSelectionRequest request, bool freezingScreen)
{
    // Freezing finishes before the overlay is presented, so the overlay cannot be part of the
    // frozen images. Without freezing, a backdrop that the request already carries is kept and
    // used in the same way.
    if (freezingScreen)
        request.backdrop = co_await m_freezeScreens();
    // Copied before the request is moved into presentOverlay, since the images are needed again
    // for cutting out the selection.
    const std::optional<FrozenScreens> frozen = request.backdrop;
    const std::optional<AreaSelectionOutcome> outcome = co_await presentOverlay(std::move(request));
    if (!outcome)
        co_return std::nullopt;
    CaptureSelectionCaptureResult result;
    result.selection = outcome->selection;
    result.action = outcome->action;
    // For an action that produces no image the pixels are not fetched, and the result carries just
    // the selection and the action.
    if (outcome->action.producesImage())
        result.image = co_await selectedRegionImage(m_service, outcome->selection, frozen);
    co_return result;
}

QCoro::Task<QImage> InteractiveCaptureProvider::selectedRegionImage(const ScreenCaptureService& service,
                                                                    CaptureSelection selection,
                                                                    std::optional<FrozenScreens> frozen)
{
    if (frozen) {
        // A null cut means that the frozen images gave nothing for this screen and frame. The code
        // then falls through to a live capture instead of returning an empty image.
        const QImage cut = frozen->crop(selection.screen, selection.frame);
        if (!cut.isNull())
            co_return cut;
    }
    const ScreenCaptureRegionContext context = co_await service.prepareRegionCapture(selection.screen);
    co_return co_await service.captureRegion(selection.frame, context);
}

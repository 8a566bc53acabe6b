#include "UI/URLCommands/URLCommandOperations.h"

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/DesktopIconController.h"
#include "App/SettingsTab.h"
#include "Capture/Screens.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"
#include "History/CaptureHistoryStore.h"
#include "Platform/CommandRunner.h"
#include "Platform/DesktopSession.h"
#include "UI/AlertPresenter.h"
#include "UI/FloatingOverlayServices.h"
#include "UI/Pins/PinnedScreenshotPresenter.h"
#include "UI/QuickAccess/ThumbnailPresenter.h"
#include "UI/ScreenTextExtraction.h"
#include "UI/StateEditorRoute.h"
#include "UI/URLCommands/URLCommandImageSource.h"
#include "Utilities/L10n.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

CaptureFlowController* captureFlowOf(const QPointer<AppState>& state)
{
    return StateEditorRoute::captureFlowOf(state.data());
}

// The desktop's own icon setting, kept for the application's life: it remembers the style a "show" brings back.
struct DesktopIcons
{
    std::unique_ptr<CommandRunner> commands = CommandRunner::processes();
    DesktopIconController controller {*commands, DesktopSessions::current()};
};

void bindCaptures(URLCommandExecutor::Operations& ops, const QPointer<AppState>& state)
{
    ops.startAllInOneCapture = [state] {
        if (state)
            state->startAllInOneCapture();
    };
    ops.startCapture = [state](CaptureMode mode, std::optional<CaptureOutputAction> action) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->startCapture(mode, action);
    };
    ops.captureSelection = [state](CaptureSelection selection, std::optional<CaptureOutputAction> action) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->captureSelection(selection, action);
    };
    ops.replayLastCapture = [state](std::optional<CaptureOutputAction> action) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->replayLastCapture(action);
    };
    ops.startFullScreenCapture = [state](std::optional<quint32> displayID, std::optional<CaptureOutputAction> action) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->startFullScreenCapture(displayID, action);
    };
    ops.startSelfTimerCapture = [state](CaptureSelection selection, std::optional<qint64> seconds,
                                        std::optional<CaptureOutputAction> action) {
        // The countdown runs 1 to 60 seconds whatever the link asks; the clamp here keeps the number an int.
        std::optional<int> countdown;
        if (seconds)
            countdown = int(std::clamp<qint64>(*seconds, 1, 60));
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->startSelfTimerCapture(selection, countdown, action);
    };
    ops.startScrollingCapture = [state](std::optional<CaptureSelection> selection, std::optional<bool> autoScroll) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            flow->startScrollingCapture(selection, autoScroll);
    };
}

void bindApplicationSurface(URLCommandExecutor::Operations& ops, const QPointer<AppState>& state,
                            const URLCommandOperations::Parts& parts)
{
    ops.startRecording = [state] {
        if (state)
            state->startRecording();
    };
    ops.presentAnnotationEditor = [state](const QImage& image, std::function<void(const QImage&)> completion) {
        if (state)
            state->presentAnnotationEditor(image, std::move(completion));
    };
    ops.setLastCapture = [state](const QImage& image) {
        if (state)
            state->setLastCapture(image);
    };
    ops.openHistory = [state] {
        if (state)
            state->historyWindow.request();
    };
    ops.openSettings = [state](const std::optional<QString>& tab) {
        if (!state)
            return;
        // Only an exact raw value names a tab; any other text opens the window as it was.
        std::optional<QString> rawValue;
        if (tab) {
            if (const std::optional<SettingsTab> named = SettingsTab::fromRawValue(*tab))
                rawValue = named->rawValue();
        }
        state->settingsWindow.request(rawValue);
    };
    ThumbnailPresenter* thumbnails = &parts.overlays.thumbnails();
    ops.showQuickAccessOverlay = [state, thumbnails](const CaptureHistoryItem& item, const QImage& image) {
        if (CaptureFlowController* flow = captureFlowOf(state))
            thumbnails->showStoredItem(item, image, flow->quickAccessActions(StateEditorRoute::through(*state)));
    };
}

void bindImages(URLCommandExecutor::Operations& ops, const URLCommandOperations::Parts& parts)
{
    PinnedScreenshotPresenter* pins = &parts.overlays.pins();
    ops.pinImage = [pins](const QImage& image) {
        pins->pin(image, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), false);
    };
    ops.restoreRecentlyClosedPin = [pins] { pins->restoreMostRecentlyClosed(); };
    const TextRecognitionManager* recognition = &parts.textRecognition;
    OCRResultPresenter* ocrResults = &parts.ocrResults;
    ops.extractText = [recognition, ocrResults](const QImage& image, bool collapsingLinebreaks) {
        ScreenTextExtraction::extractAndPresent(image, collapsingLinebreaks,
                                                ScreenTextExtraction::defaultRecognize(*recognition),
                                                ScreenTextExtraction::defaultPresent(*ocrResults));
    };
    CaptureHistoryStore* history = &parts.overlays.history();
    AppState* state = &parts.state;
    AppPreferences* preferences = &state->preferences();
    ops.addQuickAccessItem = [history, preferences](const QImage& image) {
        // The limits as they are now, not as they were when the first link came.
        return history->addQuickAccessItem(image, preferences->historyMaxCount(), preferences->historyMaxAgeDays());
    };
    const URLCommandImageLoader* loader = &parts.loader;
    ops.loadImage = [loader](const QString& path) { return loader->load(path); };
    URLCommandImageSource* source = &parts.imageSource;
    ops.chooseImageFile = [source](std::function<void(const QImage&)> completion) { source->choose(std::move(completion)); };
    ops.imageFromClipboard = [] { return URLCommandImageSource::fromClipboard(); };
}

}  // namespace

URLCommandExecutor::Operations URLCommandOperations::production(const Parts& parts)
{
    const QPointer<AppState> state(&parts.state);
    parts.state.captureFlow();
    parts.state.recordingFlow();

    URLCommandExecutor::Operations ops;
    bindCaptures(ops, state);
    bindApplicationSurface(ops, state, parts);
    bindImages(ops, parts);

    AlertPresenting* alerts = &parts.alerts;
    auto desktopIcons = std::make_shared<DesktopIcons>();
    ops.applyDesktopIcons = [desktopIcons, alerts](DesktopIconAction action) {
        // Nothing is restarted or ended: a desktop without a live setting for its icons is told so instead.
        if (!desktopIcons->controller.apply(action))
            alerts->showWarning(L10n::tr("Desktop Icons Unchanged"),
                                L10n::tr("Vellumix could not hide or show the icons of this desktop."));
    };
    const Screens* screens = &parts.screens;
    ops.resolveSelection = [screens](const CaptureTarget::PixelRect& rect, const CaptureTarget::Display& display) {
        return CaptureTarget::resolveSelection(rect, display, *screens);
    };
    ops.resolveDisplayID = [screens](const CaptureTarget::Display& display) {
        return CaptureTarget::resolveDisplay(display, *screens);
    };
    ops.warn = [alerts](const QString& title, const QString& message) { alerts->showWarning(title, message); };
    ops.presentConfirmation = [](const QString& title, const QString& message, const QString& confirmTitle) {
        return AlertPresenter::run(AlertPresenter::makeAlert(title, message, {confirmTitle, L10n::tr("Cancel")}))
            == AlertPresenting::firstButtonReturn;
    };
    return ops;
}

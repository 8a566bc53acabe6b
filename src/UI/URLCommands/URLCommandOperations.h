#pragma once

#include "CaptureFlow/URLCommands/URLCommandOperating.h"

#include <QPointer>

#include <memory>

class AlertPresenter;
class AppPreferences;
class AppState;
class CaptureFlowController;
class CaptureFlowServices;
class FloatingOverlayServices;
class OCRResultPresenter;
class Screens;
class TextRecognitionManager;
class URLCommandImageLoader;
class URLCommandImageSource;

// The link commands' operations bound to the running application: the application state's flows, editor, windows
// and last image, the pins, the history and its Quick Access thumbnails, text recognition, the screens, the
// desktop icons and the application's alerts.
class URLCommandOperations final : public URLCommandOperating
{
public:
    // Everything given must outlive the operations, except the state, which they hold weakly (they do nothing
    // once it is gone).
    struct Parts
    {
        AppState& state;
        // The services the state's screenshot flow is made over.
        const CaptureFlowServices& captureFlows;
        FloatingOverlayServices& overlays;
        const Screens& screens;
        AlertPresenter& alerts;
        const TextRecognitionManager& textRecognition;
        OCRResultPresenter& ocrResults;
        const URLCommandImageLoader& loader;
        URLCommandImageSource& imageSource;
    };

    // Builds the state's screenshot flow and then its recording flow when they do not exist yet, as the first
    // command needs them.
    explicit URLCommandOperations(const Parts& parts);
    ~URLCommandOperations() override;

    void startAllInOneCapture() override;
    void startCapture(CaptureMode mode, std::optional<CaptureOutputAction> action) override;
    void captureSelection(CaptureSelection selection, std::optional<CaptureOutputAction> action) override;
    void replayLastCapture(std::optional<CaptureOutputAction> action) override;
    void startFullScreenCapture(std::optional<quint32> displayID, std::optional<CaptureOutputAction> action) override;
    void startSelfTimerCapture(CaptureSelection selection, std::optional<qint64> seconds,
                               std::optional<CaptureOutputAction> action) override;
    void startScrollingCapture(std::optional<CaptureSelection> selection, std::optional<bool> autoScroll) override;
    void startRecording() override;

    void presentAnnotationEditor(const QImage& image, std::function<void(const QImage&)> completion) override;
    void setLastCapture(const QImage& image) override;
    void pinImage(const QImage& image) override;
    void extractText(const QImage& image, bool collapsingLinebreaks) override;
    QCoro::Task<std::optional<CaptureHistoryItem>> addQuickAccessItem(const QImage& image) override;
    void showQuickAccessOverlay(const CaptureHistoryItem& item, const QImage& image) override;

    void restoreRecentlyClosedPin() override;
    void openHistory() override;
    void openSettings(const std::optional<QString>& tab) override;
    void applyDesktopIcons(DesktopIconAction action) override;

    QCoro::Task<QImage> loadImage(const QString& path) override;
    void chooseImageFile(std::function<void(const QImage&)> completion) override;
    std::optional<QImage> imageFromClipboard() override;

    CaptureTarget::SelectionResolution resolveSelection(const CaptureTarget::PixelRect& rect,
                                                        const CaptureTarget::Display& display) const override;
    CaptureTarget::DisplayResolution resolveDisplayID(const CaptureTarget::Display& display) const override;

    void warn(const QString& title, const QString& message) override;
    void presentConfirmation(const QString& title, const QString& message, const QString& confirmTitle,
                             std::function<void(bool allowed)> answered) override;

private:
    struct DesktopIcons;

    // The state's screenshot flow; null once the state is gone.
    CaptureFlowController* captureFlow() const;
    // The screenshot flow when a link's capture or recording may be asked of it now. One that the flow would drop
    // because another capture or a recording runs is refused here instead, and the person told: a script's link
    // must not vanish without a word. Null when refused or when the state is gone.
    CaptureFlowController* flowTaking(bool unattended);
    // Says that links were refused, once the captures under way and those waiting are done: a notice shown
    // between two of them would be taken off the screen for the next one's grab.
    void tellRefusedWhenIdle();

    QPointer<AppState> m_state;
    Parts m_parts;
    // The state's settings, which outlive it.
    AppPreferences& m_preferences;
    // The desktop's own icon setting, kept for the application's life: it remembers the style a "show" brings back.
    std::unique_ptr<DesktopIcons> m_desktopIcons;
    bool m_refusalToTell = false;
};

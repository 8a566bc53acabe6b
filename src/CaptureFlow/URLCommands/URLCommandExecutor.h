#pragma once

#include "App/DesktopIconAction.h"
#include "Capture/CaptureMode.h"
#include "Capture/CaptureSelection.h"
#include "Capture/CaptureTarget.h"
#include "CaptureFlow/CaptureOutputAction.h"
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"
#include "History/CaptureHistoryItem.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// Carries out one parsed link command: resolves its region and display, loads its image (a file, the clipboard
// or the file chooser) and starts the matching work. Everything it reaches goes through `Operations`, so the
// executor holds no application object and tests drive it with a record of fakes.
//
// execute() returns once the work has been started: captures, recordings and text recognition start tasks of
// their own, an image file is loaded off the main thread and used when it arrives, and the file chooser calls
// back later. Every failure the executor itself detects ends in one warning and nothing else. It keeps no state
// between commands. Main thread only.
class URLCommandExecutor
{
public:
    struct Operations
    {
        // The all-in-one capture (overlay with its toolbar).
        std::function<void()> startAllInOneCapture;
        // An interactive capture of the mode; an action replaces the after-capture settings.
        std::function<void(CaptureMode, std::optional<CaptureOutputAction>)> startCapture;
        // The rectangle at once, without an overlay.
        std::function<void(CaptureSelection, std::optional<CaptureOutputAction>)> captureSelection;
        std::function<void(std::optional<CaptureOutputAction>)> replayLastCapture;
        // No identifier: the display under the pointer.
        std::function<void(std::optional<quint32> displayID, std::optional<CaptureOutputAction>)> startFullScreenCapture;
        std::function<void(CaptureSelection, std::optional<qint64> seconds, std::optional<CaptureOutputAction>)>
            startSelfTimerCapture;
        // No selection: the user selects the region.
        std::function<void(std::optional<CaptureSelection>, std::optional<bool> autoScroll)> startScrollingCapture;
        // A screen recording (video).
        std::function<void()> startRecording;
        // Opens the editor; the completion later receives the edited image.
        std::function<void(const QImage&, std::function<void(const QImage&)> completion)> presentAnnotationEditor;
        std::function<void(const QImage&)> setLastCapture;
        // A new pin, linked to no history item.
        std::function<void(const QImage&)> pinImage;
        std::function<void()> restoreRecentlyClosedPin;
        std::function<void()> openHistory;
        // The tab text as the link gave it.
        std::function<void(const std::optional<QString>& tab)> openSettings;
        std::function<void(DesktopIconAction)> applyDesktopIcons;
        std::function<void(const QImage&, bool collapsingLinebreaks)> extractText;
        // Stores the image as a Quick Access item of the history; nothing when it could not be stored.
        std::function<QCoro::Task<std::optional<CaptureHistoryItem>>(const QImage&)> addQuickAccessItem;
        std::function<void(const CaptureHistoryItem&, const QImage&)> showQuickAccessOverlay;
        // The image of a file; throws a LocalizedError whose description the user sees.
        std::function<QCoro::Task<QImage>(const QString& path)> loadImage;
        // The completion runs only when the user chose a file and it loaded.
        std::function<void(std::function<void(const QImage&)> completion)> chooseImageFile;
        std::function<std::optional<QImage>()> imageFromClipboard;
        std::function<CaptureTarget::SelectionResolution(const CaptureTarget::PixelRect&, const CaptureTarget::Display&)>
            resolveSelection;
        std::function<CaptureTarget::DisplayResolution(const CaptureTarget::Display&)> resolveDisplayID;
        // Modal; returns when dismissed.
        std::function<void(const QString& title, const QString& message)> warn;
        // Modal; true when the user pressed the confirm button.
        std::function<bool(const QString& title, const QString& message, const QString& confirmTitle)>
            presentConfirmation;
    };

    explicit URLCommandExecutor(Operations operations);

    void execute(const VellumixURLCommand& command) const;

    // What the command would do, in words that finish "A link asked Vellumix to ...", or nothing when it never
    // needs the user's consent (it only opens a window, or asks for the file itself).
    static std::optional<QString> confirmableURLAction(const VellumixURLCommand& command);
    // Asks the user whether the link may do `phrase`; true when allowed.
    bool confirmURLSchemeAction(const QString& phrase) const;

private:
    struct Omitted
    {
    };
    struct Rejected
    {
    };
    using URLRegionOutcome = std::variant<CaptureSelection, Omitted, Rejected>;

    // The region's selection; a region that cannot be used has been reported when this returns Rejected.
    URLRegionOutcome resolveURLRegion(const std::optional<VellumixURLRegion>& region) const;
    void warnDisplayNotFound() const;
    void captureFullscreen(const VellumixURLCommand::CaptureFullscreen& command) const;
    void openPinnedImage(const std::optional<QString>& filepath) const;
    void performURLTextCapture(const VellumixURLCommand::CaptureText& command) const;
    void openAnnotationEditor(const std::optional<QString>& filepath) const;
    void openAnnotationEditorFromClipboard() const;
    void addQuickAccessOverlay(const std::optional<QString>& filepath) const;

    static QString outputActionDescription(const std::optional<CaptureOutputAction>& action);

    Operations m_ops;
};

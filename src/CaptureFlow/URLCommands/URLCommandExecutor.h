#pragma once

#include "Capture/CaptureSelection.h"
#include "CaptureFlow/CaptureOutputAction.h"
#include "CaptureFlow/URLCommands/URLCommandOperating.h"
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// Carries out one parsed link command: resolves its region and display, loads its image (a file, the clipboard
// or the file chooser) and starts the matching work. Everything it reaches goes through URLCommandOperating, so
// the executor holds no application object and tests drive it with a recording fake.
//
// execute() returns once the work has been started: captures, recordings and text recognition start tasks of
// their own, an image file is loaded off the main thread and used when it arrives, and the file chooser calls
// back later. Every failure the executor itself detects ends in one warning and nothing else. It keeps no state
// between commands. Main thread only.
class URLCommandExecutor
{
public:
    // The operations are shared with the work still under way after execute() returned.
    explicit URLCommandExecutor(std::shared_ptr<URLCommandOperating> operations);

    void execute(const VellumixURLCommand& command) const;

    // What the command would do, in words that finish "A link asked Vellumix to ...", or nothing when it never
    // needs the user's consent (it only opens a window, or asks for the file itself).
    static std::optional<QString> confirmableURLAction(const VellumixURLCommand& command);
    // Asks the user whether the link may do `phrase` and returns at once; `answered` hears whether it was allowed.
    void confirmURLSchemeAction(const QString& phrase, std::function<void(bool allowed)> answered) const;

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

    std::shared_ptr<URLCommandOperating> m_ops;
};

// The consent question of URLCommandExecutor: what a link would do, in the user's words.
#include "CaptureFlow/URLCommands/URLCommandExecutor.h"

#include "Utilities/L10n.h"

// Tests the command's alternatives one by one and returns the words that confirmURLSchemeAction
// puts into its sentence at %1. URLCommandHandler runs a command at once when this returns
// nothing, so a new command that needs consent must get a branch here: without one it falls
// through to the last return and no question is asked.
std::optional<QString> URLCommandExecutor::confirmableURLAction(const VellumixURLCommand& command)
{
    using Command = VellumixURLCommand;
    const Command::Case& value = command.value;
    // With a save action this reads "capture a screen area and save it to a file"; without an
    // action the second half becomes "show the capture overlay".
    if (const auto* area = std::get_if<Command::CaptureArea>(&value))
        return L10n::tr("capture a screen area and %1", {outputActionDescription(area->action)});
    if (const auto* previous = std::get_if<Command::CapturePreviousArea>(&value))
        return L10n::tr("capture the previous area and %1", {outputActionDescription(previous->action)});
    if (const auto* fullscreen = std::get_if<Command::CaptureFullscreen>(&value))
        return L10n::tr("capture the full screen and %1", {outputActionDescription(fullscreen->action)});
    if (const auto* window = std::get_if<Command::CaptureWindow>(&value))
        return L10n::tr("capture a window and %1", {outputActionDescription(window->action)});
    if (const auto* timer = std::get_if<Command::SelfTimer>(&value))
        return L10n::tr("capture the screen after a countdown and %1", {outputActionDescription(timer->action)});
    if (std::holds_alternative<Command::ScrollingCapture>(value))
        return L10n::tr("start a scrolling capture");
    // Without a file path the user picks the file in the chooser: that is consent enough. An empty path counts
    // as a path.
    if (const auto* pin = std::get_if<Command::Pin>(&value))
        return pin->filepath ? std::optional(L10n::tr("open a local file and pin it to the screen")) : std::nullopt;
    // Both forms need consent, since a link without a path goes to the screen and not to the file
    // chooser. The path is tested first, as in performURLTextCapture, so the words name the source
    // used when a link gives both a path and a region.
    if (const auto* text = std::get_if<Command::CaptureText>(&value))
        return text->filepath ? L10n::tr("read text from a local file") : L10n::tr("capture text from the screen");
    if (const auto* annotate = std::get_if<Command::OpenAnnotate>(&value))
        return annotate->filepath ? std::optional(L10n::tr("open a local file for annotation")) : std::nullopt;
    if (std::holds_alternative<Command::DesktopIcons>(value))
        return L10n::tr("hide or show your desktop icons (this changes a setting of your desktop)");
    // Without a path the executor opens nothing and only warns, so there is nothing to allow. An
    // empty path is asked about first and then gets that same warning.
    if (const auto* quickAccess = std::get_if<Command::AddQuickAccessOverlay>(&value))
        return quickAccess->filepath ? std::optional(L10n::tr("open a local file in Quick Access")) : std::nullopt;
    if (std::holds_alternative<Command::AllInOne>(value))
        return L10n::tr("open the capture tools");
    if (std::holds_alternative<Command::RecordScreen>(value))
        return L10n::tr("start recording your screen");
    // Opening the settings, the history, the clipboard's image in the editor, or the last closed pin.
    return std::nullopt;
}

void URLCommandExecutor::confirmURLSchemeAction(const QString& phrase, std::function<void(bool allowed)> answered) const
{
    m_ops->presentConfirmation(L10n::tr("Allow this Vellumix action?"),
                               L10n::tr("A link asked Vellumix to %1. Only allow this if you started it.", {phrase}),
                               L10n::tr("Allow"), std::move(answered));
}

// Gives the second half of a capture phrase, worded to follow "and". The switch has no default, so
// a compiler that checks enum switches can point out a kind added later.
QString URLCommandExecutor::outputActionDescription(const std::optional<CaptureOutputAction>& action)
{
    if (!action)
        return L10n::tr("show the capture overlay");
    switch (action->kind()) {
    case CaptureOutputAction::Kind::copy:
        return L10n::tr("copy it to the clipboard");
    case CaptureOutputAction::Kind::save:
        return L10n::tr("save it to a file");
    case CaptureOutputAction::Kind::annotate:
        return L10n::tr("open it for annotation");
    case CaptureOutputAction::Kind::pin:
        return L10n::tr("pin it to the screen");
    case CaptureOutputAction::Kind::ocr:
        return L10n::tr("extract the text from it");
    }
    return {};
}

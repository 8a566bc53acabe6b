/*
 * Turns one parsed link command into calls on the shared operations. execute() picks the branch
 * for the command's alternative; regions pass through resolveURLRegion, which yields a selection,
 * the absence of a region, or a rejection already reported to the user. File paths go to the
 * coroutines at the top, which load the image through loadOrWarn and then hand it to a pin, text
 * recognition, the editor or Quick Access. Tasks and callbacks hold their own pointer to the
 * operations and never the executor, so they can finish after it is gone.
 */
#include "CaptureFlow/URLCommands/URLCommandExecutor.h"

#include "Utilities/L10n.h"
#include "Utilities/LocalizedError.h"

namespace {

using Operations = std::shared_ptr<URLCommandOperating>;
using Command = VellumixURLCommand;

// The editor's result, never the opened image, becomes the last image.
std::function<void(const QImage&)> keepEditedImage(const Operations& ops)
{
    // The lambda shares ownership of the operations because the editor delivers its result long
    // after the caller's reference has ended.
    return [ops](const QImage& edited) { ops->setLastCapture(edited); };
}

// The tasks below copy the operations and arguments before their first suspension: the work outlives the call to
// execute(), and may outlive the executor. (Arguments are taken by reference: g++ 12 destroys by-value coroutine
// arguments twice, PR 99576.)

// The image of `path`, or nothing after the warning titled `failureTitle` with the loader's reason.
QCoro::Task<std::optional<QImage>> loadOrWarn(const Operations& shared, const QString& file, const QString& title)
{
    // A QCoro task starts running inside the call, so these copies are made while the caller's
    // references are still valid. After the co_await only the copies may be used.
    const Operations ops = shared;
    const QString path = file;
    const QString failureTitle = title;
    // Filled only in the catch. A successful load returns from inside the try, so the warning
    // below is reached only after a failure.
    QString failure;
    try {
        QImage image = co_await ops->loadImage(path);
        co_return image;
    } catch (const LocalizedError& error) {
        // Only LocalizedError becomes a warning; an exception of another type travels on to the
        // awaiting coroutine. A loader has to report its failures as LocalizedError for the user
        // to hear the reason.
        failure = error.errorDescription();
    }
    ops->warn(failureTitle, failure);
    co_return std::nullopt;
}

QCoro::Task<> pinFile(const Operations& shared, const QString& path)
{
    // `path` refers into the command given to execute(), which may be destroyed while the image
    // loads; loadOrWarn therefore gets it before the first suspension and it is not touched
    // afterwards.
    const Operations ops = shared;
    const std::optional<QImage> image = co_await loadOrWarn(ops, path, L10n::tr("Pin failed"));
    if (!image)
        co_return;
    ops->pinImage(*image);
    ops->setLastCapture(*image);
}

QCoro::Task<> recognizeFile(const Operations& shared, const QString& path, bool collapsingLinebreaks)
{
    // Recognition leaves the last capture as it was, unlike pinning, which replaces it with the
    // loaded image.
    const Operations ops = shared;
    const std::optional<QImage> image = co_await loadOrWarn(ops, path, L10n::tr("Could not open file"));
    if (image)
        ops->extractText(*image, collapsingLinebreaks);
}

QCoro::Task<> annotateFile(const Operations& shared, const QString& path)
{
    const Operations ops = shared;
    const std::optional<QImage> image = co_await loadOrWarn(ops, path, L10n::tr("Annotate failed"));
    if (image)
        ops->presentAnnotationEditor(*image, keepEditedImage(ops));
}

QCoro::Task<> addFileToQuickAccess(const Operations& shared, const QString& path)
{
    const Operations ops = shared;
    const std::optional<QImage> image = co_await loadOrWarn(ops, path, L10n::tr("Quick Access failed"));
    if (!image)
        co_return;
    // The overlay is shown for a history item, so the image has to be stored first. When storing
    // fails, the user is warned and neither the last capture nor the overlay changes.
    const std::optional<CaptureHistoryItem> item = co_await ops->addQuickAccessItem(*image);
    if (!item) {
        ops->warn(L10n::tr("Quick Access failed"), L10n::tr("Failed to save the image in capture history."));
        co_return;
    }
    ops->setLastCapture(*image);
    ops->showQuickAccessOverlay(*item, *image);
}

}  // namespace

URLCommandExecutor::URLCommandExecutor(Operations operations)
    : m_ops(std::move(operations))
{
}

// Asks for no consent itself: the caller must have settled that through confirmableURLAction
// first. At most one branch matches, and a command without a branch does nothing.
void URLCommandExecutor::execute(const VellumixURLCommand& command) const
{
    const Command::Case& value = command.value;
    if (const auto* area = std::get_if<Command::CaptureArea>(&value)) {
        // No region starts an interactive capture, and a usable one is captured at once. A
        // rejected region matches neither test on purpose, because resolveURLRegion has already
        // shown the warning; the timer, scrolling and text branches rely on the same rule.
        const URLRegionOutcome outcome = resolveURLRegion(area->region);
        if (std::holds_alternative<Omitted>(outcome))
            m_ops->startCapture(CaptureMode::area, area->action);
        else if (const auto* selection = std::get_if<CaptureSelection>(&outcome))
            m_ops->captureSelection(*selection, area->action);
    } else if (const auto* previous = std::get_if<Command::CapturePreviousArea>(&value)) {
        m_ops->replayLastCapture(previous->action);
    } else if (const auto* fullscreen = std::get_if<Command::CaptureFullscreen>(&value)) {
        captureFullscreen(*fullscreen);
    } else if (const auto* window = std::get_if<Command::CaptureWindow>(&value)) {
        m_ops->startCapture(CaptureMode::window, window->action);
    } else if (const auto* timer = std::get_if<Command::SelfTimer>(&value)) {
        // Without a region the countdown has nothing to capture: the all-in-one overlay lets the user choose.
        const URLRegionOutcome outcome = resolveURLRegion(timer->region);
        if (std::holds_alternative<Omitted>(outcome))
            m_ops->startAllInOneCapture();
        else if (const auto* selection = std::get_if<CaptureSelection>(&outcome))
            m_ops->startSelfTimerCapture(*selection, timer->seconds, timer->action);
    } else if (const auto* scrolling = std::get_if<Command::ScrollingCapture>(&value)) {
        // An omitted region still starts the capture, with no selection, so the user picks the
        // area; the link's autoscroll choice is passed on either way.
        const URLRegionOutcome outcome = resolveURLRegion(scrolling->region);
        if (std::holds_alternative<Omitted>(outcome))
            m_ops->startScrollingCapture(std::nullopt, scrolling->autoscroll);
        else if (const auto* selection = std::get_if<CaptureSelection>(&outcome))
            m_ops->startScrollingCapture(*selection, scrolling->autoscroll);
    } else if (const auto* pin = std::get_if<Command::Pin>(&value)) {
        openPinnedImage(pin->filepath);
    } else if (const auto* text = std::get_if<Command::CaptureText>(&value)) {
        performURLTextCapture(*text);
    } else if (const auto* annotate = std::get_if<Command::OpenAnnotate>(&value)) {
        openAnnotationEditor(annotate->filepath);
    } else if (const auto* settings = std::get_if<Command::OpenSettings>(&value)) {
        m_ops->openSettings(settings->tab);
    } else if (const auto* icons = std::get_if<Command::DesktopIcons>(&value)) {
        m_ops->applyDesktopIcons(icons->action);
    } else if (const auto* quickAccess = std::get_if<Command::AddQuickAccessOverlay>(&value)) {
        addQuickAccessOverlay(quickAccess->filepath);
    } else if (std::holds_alternative<Command::AllInOne>(value)) {
        m_ops->startAllInOneCapture();
    } else if (std::holds_alternative<Command::RecordScreen>(value)) {
        m_ops->startRecording();
    } else if (std::holds_alternative<Command::OpenFromClipboard>(value)) {
        openAnnotationEditorFromClipboard();
    } else if (std::holds_alternative<Command::RestoreRecentlyClosed>(value)) {
        m_ops->restoreRecentlyClosedPin();
    } else if (std::holds_alternative<Command::OpenHistory>(value)) {
        m_ops->openHistory();
    }
}

// Keeps "no region given" apart from "region unusable": the first lets the caller fall back to an
// interactive start, the second must start nothing. For example, a region 300 wide and 0 high ends
// in the size warning and Rejected, not in an overlay.
URLCommandExecutor::URLRegionOutcome URLCommandExecutor::resolveURLRegion(const std::optional<VellumixURLRegion>& region) const
{
    if (!region)
        return Omitted{};
    const CaptureTarget::SelectionResolution resolution =
        m_ops->resolveSelection({region->x, region->y, region->width, region->height}, region->display);
    if (const auto* selection = std::get_if<CaptureSelection>(&resolution))
        return *selection;
    // The display is judged before the size, so a missing display is what the user hears of.
    if (std::holds_alternative<CaptureTarget::DisplayNotFound>(resolution))
        warnDisplayNotFound();
    else
        m_ops->warn(L10n::tr("Unsupported URL"), L10n::tr("This link asked for a region with no width or height."));
    // Both ways here have warned once, so callers must not warn again.
    return Rejected{};
}

void URLCommandExecutor::warnDisplayNotFound() const
{
    m_ops->warn(L10n::tr("Display not found"), L10n::tr("This link asked for a display that is not connected."));
}

// A link that names no display passes no identifier on, which means the display under the pointer.
// A named display that cannot be found gets a warning and no capture; it does not fall back to
// another display.
void URLCommandExecutor::captureFullscreen(const VellumixURLCommand::CaptureFullscreen& command) const
{
    const CaptureTarget::DisplayResolution resolution = m_ops->resolveDisplayID(command.display);
    if (const auto* id = std::get_if<CaptureTarget::DisplayID>(&resolution))
        m_ops->startFullScreenCapture(id->id, command.action);
    else if (std::holds_alternative<CaptureTarget::Unspecified>(resolution))
        m_ops->startFullScreenCapture(std::nullopt, command.action);
    else
        warnDisplayNotFound();
}

void URLCommandExecutor::openPinnedImage(const std::optional<QString>& filepath) const
{
    // An empty path is a path too: it fails to load and says so.
    if (filepath) {
        // The returned task is dropped deliberately: a QCoro coroutine keeps running without its
        // task object, and pinFile reports its own failures.
        pinFile(m_ops, *filepath);
        return;
    }
    // The callback captures the operations and not `this`, since the user may choose a file after
    // the executor is gone.
    m_ops->chooseImageFile([ops = m_ops](const QImage& image) {
        ops->pinImage(image);
        ops->setLastCapture(image);
    });
}

// A file path wins over a region: with both given, the region is not even resolved and so cannot
// cause a warning.
void URLCommandExecutor::performURLTextCapture(const VellumixURLCommand::CaptureText& command) const
{
    // Lines are joined only when the link says linebreaks=false.
    const bool collapsingLinebreaks = command.linebreaks == false;
    if (command.filepath) {
        recognizeFile(m_ops, *command.filepath, collapsingLinebreaks);
        return;
    }
    // With a region, the capture carries an explicit text recognition action, which replaces the
    // after-capture settings. Without one, the overlay opens and the user chooses what to capture.
    const URLRegionOutcome outcome = resolveURLRegion(command.region);
    if (std::holds_alternative<Omitted>(outcome))
        m_ops->startAllInOneCapture();
    else if (const auto* selection = std::get_if<CaptureSelection>(&outcome))
        m_ops->captureSelection(*selection, CaptureOutputAction::ocr(collapsingLinebreaks));
}

void URLCommandExecutor::openAnnotationEditor(const std::optional<QString>& filepath) const
{
    if (filepath) {
        annotateFile(m_ops, *filepath);
        return;
    }
    // The operations are held twice in turn: by this callback until a file is chosen, then by the
    // editor's completion until the edited image arrives.
    m_ops->chooseImageFile([ops = m_ops](const QImage& image) { ops->presentAnnotationEditor(image, keepEditedImage(ops)); });
}

void URLCommandExecutor::openAnnotationEditorFromClipboard() const
{
    // The clipboard is read within the call, so no task is needed and an empty clipboard is
    // reported before execute() returns.
    const std::optional<QImage> image = m_ops->imageFromClipboard();
    if (!image) {
        m_ops->warn(L10n::tr("No Image on Clipboard"), L10n::tr("Copy an image before opening it in Annotate."));
        return;
    }
    m_ops->presentAnnotationEditor(*image, keepEditedImage(m_ops));
}

void URLCommandExecutor::addQuickAccessOverlay(const std::optional<QString>& filepath) const
{
    // Unlike pinning and annotating, this has no file chooser to fall back on, and an empty path
    // counts as missing instead of being tried and failing to load.
    if (!filepath || filepath->isEmpty()) {
        m_ops->warn(L10n::tr("Quick Access failed"), L10n::tr("A filepath is required to add a Quick Access overlay."));
        return;
    }
    addFileToQuickAccess(m_ops, *filepath);
}

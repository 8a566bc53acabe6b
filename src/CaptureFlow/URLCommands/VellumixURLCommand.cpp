/*
 * Turns a link into one typed command value without running anything. parse() first checks the
 * scheme, then takes the command word from the URL and the items from a URLQueryTable, and
 * commandCase() joins the two into a variant alternative. Only an unknown scheme or word gives no
 * command; items that are missing or do not read become empty optionals or, for a display, the one
 * under the pointer.
 */
#include "CaptureFlow/URLCommands/VellumixURLCommand.h"

#include "CaptureFlow/URLCommands/URLQueryTable.h"
#include "CaptureFlow/URLCommands/VellumixURLScheme.h"

namespace {

using Command = VellumixURLCommand;

QString commandWord(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    if (!host.isEmpty())
        return host.toLower();
    // Skipping empty parts drops the piece before the leading slash of "/open-history". With no
    // piece left the word is empty and matches no command.
    const QStringList pieces = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first().toLower();
}

// Rule R: all four numbers, or no region (and then the display items are not read).
std::optional<VellumixURLRegion> region(const URLQueryTable& query)
{
    const std::optional<double> x = query.number(QStringLiteral("x"));
    const std::optional<double> y = query.number(QStringLiteral("y"));
    const std::optional<double> width = query.number(QStringLiteral("width"));
    const std::optional<double> height = query.number(QStringLiteral("height"));
    // Tests presence, not value: x=0 or width=-5 still makes a region, while one unreadable number
    // drops the whole region, display included.
    if (!x || !y || !width || !height)
        return std::nullopt;
    return VellumixURLRegion{*x, *y, *width, *height, query.display()};
}

// Rule A.
std::optional<CaptureOutputAction> action(const URLQueryTable& query)
{
    const std::optional<QString> word = query.text(QStringLiteral("action"));
    if (!word)
        return std::nullopt;
    // "linebreaks" is handed over as an optional, so an absent or unreadable value stays distinct
    // from false.
    return CaptureOutputAction::parse(*word, query.boolean(QStringLiteral("linebreaks")));
}

// "filepath=" gives an empty string, not nullopt; the path is not examined here.
std::optional<QString> filepath(const URLQueryTable& query)
{
    return query.text(QStringLiteral("filepath"));
}

// Compares exactly, so `word` must already be in lower case, as commandWord() returns it.
std::optional<Command::Case> commandCase(const QString& word, const URLQueryTable& q)
{
    if (word == QLatin1String("all-in-one"))
        return Command::AllInOne{};
    if (word == QLatin1String("capture-area"))
        return Command::CaptureArea{region(q), action(q)};
    if (word == QLatin1String("capture-previous-area"))
        return Command::CapturePreviousArea{action(q)};
    // Reads the display items directly, since this command has no region to carry them.
    if (word == QLatin1String("capture-fullscreen"))
        return Command::CaptureFullscreen{q.display(), action(q)};
    if (word == QLatin1String("capture-window"))
        return Command::CaptureWindow{action(q)};
    if (word == QLatin1String("self-timer"))
        return Command::SelfTimer{region(q), q.integer(QStringLiteral("seconds")), action(q)};
    if (word == QLatin1String("scrolling-capture"))
        return Command::ScrollingCapture{region(q), q.boolean(QStringLiteral("autoscroll"))};
    if (word == QLatin1String("pin"))
        return Command::Pin{filepath(q)};
    if (word == QLatin1String("record-screen"))
        return Command::RecordScreen{};
    // Both the file and the region are kept when a link gives both; no choice between them is made
    // here.
    if (word == QLatin1String("capture-text"))
        return Command::CaptureText{filepath(q), region(q), q.boolean(QStringLiteral("linebreaks"))};
    if (word == QLatin1String("open-annotate"))
        return Command::OpenAnnotate{filepath(q)};
    if (word == QLatin1String("open-from-clipboard"))
        return Command::OpenFromClipboard{};
    if (word == QLatin1String("open-settings"))
        return Command::OpenSettings{q.text(QStringLiteral("tab"))};
    // Three words share one alternative and differ only in the action it carries.
    if (word == QLatin1String("hide-desktop-icons"))
        return Command::DesktopIcons{DesktopIconAction::hide};
    if (word == QLatin1String("show-desktop-icons"))
        return Command::DesktopIcons{DesktopIconAction::show};
    if (word == QLatin1String("toggle-desktop-icons"))
        return Command::DesktopIcons{DesktopIconAction::toggle};
    if (word == QLatin1String("restore-recently-closed"))
        return Command::RestoreRecentlyClosed{};
    if (word == QLatin1String("open-history"))
        return Command::OpenHistory{};
    if (word == QLatin1String("add-quick-access-overlay"))
        return Command::AddQuickAccessOverlay{filepath(q)};
    return std::nullopt;
}

}  // namespace

std::optional<VellumixURLCommand> VellumixURLCommand::parse(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The set holds lower-case schemes, hence the lowering above; a known word under a foreign
    // scheme is refused before its query is read.
    if (scheme.isEmpty() || !VellumixURLScheme::registered().contains(scheme))
        return std::nullopt;
    std::optional<Case> value = commandCase(commandWord(url), URLQueryTable::of(url));
    if (!value)
        return std::nullopt;
    return VellumixURLCommand{std::move(*value)};
}

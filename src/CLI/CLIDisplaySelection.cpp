/*
 * Turns the display flags into a selection, and the selection into a connected screen or an error
 * text. A selection holds only a kind and a 64-bit number, so its range is not checked until
 * screen() is given the screen list. When that finds nothing, notFoundMessage() words the failure
 * for the same list.
 */
#include "CLI/CLIDisplaySelection.h"

#include "CLI/CLIArguments.h"
#include "CLI/CLIError.h"
#include "Capture/CaptureTarget.h"
#include "Capture/Screens.h"

#include <limits>

namespace {

// A display named by something that is not a number names none: captured anyway, the main display would pass for
// the one asked for.
std::optional<qint64> wholeNumber(const CLIArguments& arguments, const QString& flag)
{
    const std::optional<QString> text = arguments.string(flag);
    // An absent flag is no error: the caller goes on to the next flag or to no selection.
    if (!text)
        return std::nullopt;
    if (const std::optional<qint64> value = CLIArguments::parseStrictInteger(*text))
        return value;
    throw CLIError::badArguments(QStringLiteral("--%1 must be a whole number, not \"%2\"").arg(flag, *text));
}

}  // namespace

std::optional<CLIDisplaySelection> CLIDisplaySelection::fromArguments(const CLIArguments& arguments)
{
    // Text such as "abc" throws here, even when a valid --display is also given.
    if (const std::optional<qint64> id = wholeNumber(arguments, QStringLiteral("display-id")))
        return identifier(*id);
    if (const std::optional<qint64> position = wholeNumber(arguments, QStringLiteral("display")))
        return index(*position);
    return std::nullopt;
}

std::optional<Screen> CLIDisplaySelection::screen(const Screens& screens) const
{
    if (m_kind == Kind::index)
        return CaptureTarget::explicitScreen(CaptureTarget::CliIndex{m_value}, screens);
    // Narrowing an out-of-range value would alias another display's identifier.
    if (m_value < 0 || m_value > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    // The range check above keeps this cast exact: 4294967297 would otherwise become 1.
    return CaptureTarget::explicitScreen(CaptureTarget::DisplayID{static_cast<quint32>(m_value)}, screens);
}

QString CLIDisplaySelection::notFoundMessage(const Screens& screens) const
{
    if (m_kind == Kind::identifier)
        return QStringLiteral("--display-id %1 not found (see `vellumix list-targets`)").arg(m_value);
    // The upper bound is exclusive: two screens give "0..<2".
    return QStringLiteral("--display %1 out of range (0..<%2)").arg(m_value).arg(screens.all().size());
}

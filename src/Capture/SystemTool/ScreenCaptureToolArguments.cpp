/*
 * Holds both ends of the tool's text interface: reading its command line, and writing and reading
 * back the line that reports a captured area. A refused command line comes back as a value with a
 * message, not as an exception.
 */
#include "Capture/SystemTool/ScreenCaptureToolArguments.h"

#include "Utilities/DecodingError.h"

#include <algorithm>

namespace ScreenCaptureToolArguments {

QByteArray areaLine(const CaptureSelection& area)
{
    const std::optional<StoredCaptureSelection> stored = StoredCaptureSelection::areaOf(area);
    return stored ? stored->encode() + '\n' : QByteArray();
}

std::optional<StoredCaptureSelection> reportedArea(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    // Searching from the end makes the last line that opens with a brace win: "ready", then an
    // area line, then the empty piece after the final newline yields the area line.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const QByteArray& line) { return line.startsWith('{'); });
    if (last == lines.rend())
        return std::nullopt;
    try {
        const StoredCaptureSelection reported = StoredCaptureSelection::decode(*last);
        // A selection that decodes but is not an area falls through to the empty result.
        if (reported.area())
            return reported;
    } catch (const DecodingError&) {
        // Not an area: the capture keeps its image, with nothing to take again.
    }
    return std::nullopt;
}

QString usage()
{
    return QStringLiteral("usage: vellumix-screencapture -i -s -x FILE | -i -w -x FILE");
}

std::variant<Request, Refusal> parse(const QStringList& arguments)
{
    const auto refuse = [](const QString& why) { return Refusal{why + QStringLiteral("; ") + usage()}; };
    // This check must precede the call to last() below, which requires a non-empty list.
    if (arguments.isEmpty())
        return refuse(QStringLiteral("no arguments"));
    bool interactive = false;
    OutputFormat format = OutputFormat::png;
    bool waitsForStart = false;
    std::optional<Selection> selection;
    // Everything before the last argument is a flag cluster; the last one is the file.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The length check refuses an empty argument and a lone dash, which would otherwise pass
        // as a cluster without flags.
        if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-')) || argument.startsWith(QStringLiteral("--")))
            return refuse(QStringLiteral("unexpected argument \"%1\"").arg(argument));
        // Each letter after the dash counts by itself, so "-isx" means the same as "-i -s -x".
        for (const QChar flag : argument.mid(1)) {
            if (flag == QLatin1Char('i')) {
                interactive = true;
            } else if (flag == QLatin1Char('x')) {
                // No sound: this tool never plays one.
            } else if (flag == QLatin1Char('R')) {
                format = OutputFormat::raw;
            } else if (flag == QLatin1Char('W')) {
                waitsForStart = true;
            } else if (flag == QLatin1Char('s') || flag == QLatin1Char('w')) {
                const Selection wanted = flag == QLatin1Char('s') ? Selection::area : Selection::window;
                // Repeating the same choice is accepted; only a different one is refused.
                if (selection && *selection != wanted)
                    return refuse(QStringLiteral("-s and -w exclude each other"));
                selection = wanted;
            } else {
                return refuse(QStringLiteral("unknown option -%1").arg(flag));
            }
        }
    }
    const QString& file = arguments.last();
    // With the file left out, as in "-i -s -x", the last flag lands here and is refused instead of
    // becoming a file name.
    if (file.isEmpty() || file.startsWith(QLatin1Char('-')))
        return refuse(QStringLiteral("the last argument must be the output file"));
    if (!interactive)
        return refuse(QStringLiteral("only interactive captures (-i) are supported"));
    if (!selection)
        return refuse(QStringLiteral("choose an area (-s) or a window (-w)"));
    return Request{*selection, file, format, waitsForStart};
}

}  // namespace ScreenCaptureToolArguments

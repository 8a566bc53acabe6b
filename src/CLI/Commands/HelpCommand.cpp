/*
 * Builds the help text from the command table it is given, so a new table row shows up without a
 * change here. Each row becomes a block of lines, and the blocks are joined between a fixed header
 * and a fixed description of the annotate shapes.
 */
#include "CLI/VellumixCLI.h"

namespace {

constexpr qsizetype kUsageColumn = 20;
// Two spaces of indent and 17 characters leave one space before column 20, so a name and its usage
// text never touch.
constexpr qsizetype kLongestInlineWord = 17;

const char kHeader[] =
    "vellumix \u2014 capture and annotate Linux screenshots (agent CLI)\n"
    "\n"
    "USAGE\n"
    "  vellumix <command> [flags]\n"
    "\n"
    "COMMANDS\n";

const char kShapeSpecTrailer[] =
    "\n\n"
    "ANNOTATE SHAPE SPEC (stdin or --shapes file), coordinates are TOP-LEFT image pixels:\n"
    "  { \"shapes\": [\n"
    "    {\"type\":\"box\",\"x\":N,\"y\":N,\"w\":N,\"h\":N,\"color\":\"#RRGGBB\",\"lineWidth\":N,\"filled\":false},\n"
    "    {\"type\":\"arrow\",\"from\":[x,y],\"to\":[x,y]},\n"
    "    {\"type\":\"text\",\"x\":N,\"y\":N,\"text\":\"\u2026\",\"fontSize\":N},\n"
    "    {\"type\":\"number\",\"x\":N,\"y\":N,\"n\":N},\n"
    "    {\"type\":\"highlight\",\"x\":N,\"y\":N,\"w\":N,\"h\":N},\n"
    "    {\"type\":\"blur\",\"x\":N,\"y\":N,\"w\":N,\"h\":N,\"style\":\"pixelate|secureBlur|smoothBlur|blackOut\"}\n"
    "  ] }";

QString commandBlock(const VellumixCLI::Subcommand& row)
{
    QStringList lines;
    const QString indent(kUsageColumn, QLatin1Char(' '));
    qsizetype firstOwnLine = 0;
    // "capture-scrolling" has 17 characters and shares its line with the first usage line;
    // "capture-previous-region" has 23, stands alone, and all its usage lines follow below.
    if (row.name.size() <= kLongestInlineWord && !row.usageLines.isEmpty()) {
        lines.append(QStringLiteral("  ") + row.name.leftJustified(kUsageColumn - 2, QLatin1Char(' ')) + row.usageLines.first());
        firstOwnLine = 1;
    } else {
        lines.append(QStringLiteral("  ") + row.name);
    }
    for (qsizetype i = firstOwnLine; i < row.usageLines.size(); ++i)
        lines.append(indent + row.usageLines.at(i));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString VellumixCLI::usageText(const std::vector<Subcommand>& commands)
{
    QStringList blocks;
    for (const Subcommand& row : commands)
        blocks.append(commandBlock(row));
    return QString::fromUtf8(kHeader) + blocks.join(QLatin1Char('\n')) + QString::fromUtf8(kShapeSpecTrailer);
}

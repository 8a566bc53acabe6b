/*
 * Derives the icon name and title of a layer row from an annotation's concrete type, without
 * storing anything. Titles of texts pass through a small chain: the first non-empty line is
 * picked, trimmed, measured in visible characters and shortened if needed. Other annotations fall
 * back on what their tool type provides.
 */
#include "Annotation/Layers/AnnotationLayerNaming.h"

#include "Annotation/Shapes/NumberAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <QTextBoundaryFinder>

namespace {

// Besides the ASCII breaks this accepts U+0085, U+2028 and U+2029. A CR LF pair counts as two
// breaks with an empty line between them, which firstNonEmptyLine() skips.
bool isLineBreak(QChar character)
{
    const char16_t code = character.unicode();
    return code == u'\n' || code == u'\v' || code == u'\f' || code == u'\r' || code == 0x0085 || code == 0x2028
        || code == 0x2029;
}

bool isTrimmedSpace(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QString firstNonEmptyLine(const QString& text)
{
    qsizetype start = 0;
    // Runs one step past the last character so that a final line without a break is closed too;
    // the size test comes first to keep at() in range. For "\n\nab" start moves to 1, then 2, and
    // index 4 returns "ab".
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index == text.size() || isLineBreak(text.at(index))) {
            if (index > start)
                return text.mid(start, index - start);
            start = index + 1;
        }
    }
    return {};
}

QString trimmed(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    // The begin < end test stops a line made only of spaces at an empty result.
    while (begin < end && isTrimmedSpace(line.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

// The offsets where user-visible characters (grapheme clusters) begin, and the end.
QList<qsizetype> graphemeBoundaries(const QString& text)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() returns -1 after the last boundary, which ends the loop. "abc" gives 0, 1,
    // 2, 3, so there is one entry more than there are characters.
    for (qsizetype position = 0; position >= 0; position = finder.toNextBoundary())
        boundaries.append(position);
    return boundaries;
}

// Counted in grapheme clusters, not QChars, so an emoji or a letter with combining marks counts
// once.
constexpr qsizetype longestTitle = 24;

}  // namespace

namespace AnnotationLayerNaming {

QString symbolName(const Annotation& annotation)
{
    // Markers are handled first because their icon carries their own number: an unfilled 7 gives
    // "7.circle".
    if (const auto* marker = dynamic_cast<const NumberAnnotation*>(&annotation))
        return QString::number(marker->number()) + QStringLiteral(".circle")
            + (marker->filled() ? QStringLiteral(".fill") : QString());
    if (const auto* fillable = dynamic_cast<const FillableShapeAnnotation*>(&annotation))
        return annotation.toolType().icon(fillable->filled());
    if (annotation.toolType() == AnnotationToolType::number)
        return QStringLiteral("1.circle");
    return annotation.toolType().icon(false);
}

QString title(const Annotation& annotation)
{
    const QString name = annotation.toolType().tooltip();
    if (const auto* text = dynamic_cast<const TextAnnotation*>(&annotation)) {
        const QString line = trimmed(firstNonEmptyLine(text->text()));
        if (line.isEmpty())
            return name;
        const QList<qsizetype> boundaries = graphemeBoundaries(line);
        const qsizetype characters = boundaries.size() - 1;
        if (characters <= longestTitle)
            return line;
        // A line of 30 characters has 31 boundaries; cutting at entry 24 keeps the first 24 whole,
        // so no cluster is split, and the ellipsis comes on top.
        return line.left(boundaries.at(longestTitle)) + QChar(0x2026);
    }
    if (const auto* marker = dynamic_cast<const NumberAnnotation*>(&annotation))
        return name + QLatin1Char(' ') + QString::number(marker->number());
    return name;
}

}  // namespace AnnotationLayerNaming

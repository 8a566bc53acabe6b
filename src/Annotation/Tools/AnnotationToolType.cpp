/*
 * Maps each tool to its stored name, title, icon, style controls and gesture kind, and maps stored
 * names and shortcut letters back to tools. The lookups by tool are switches over the wrapped enum
 * value, so a new tool needs a case in each of them as well as an entry in the full list. Name
 * lookup goes through that list and the tool's own raw value, so the two directions cannot drift
 * apart.
 */
#include "Annotation/Tools/AnnotationToolType.h"

#include "Utilities/L10n.h"

QList<AnnotationToolType> AnnotationToolType::allCases()
{
    // A tool left out here could not be found by its raw value either, since that lookup walks
    // this list.
    return {move, arrow, line, number, rectangle, circle, text, freehand, highlighter, pixelate};
}

std::optional<AnnotationToolType> AnnotationToolType::fromRawValue(const QString& rawValue)
{
    for (AnnotationToolType tool : allCases()) {
        if (tool.rawValue() == rawValue)
            return tool;
    }
    // Unknown, empty or differently cased text ends here, so "arrow" finds nothing while "Arrow"
    // finds the arrow tool.
    return std::nullopt;
}

std::optional<AnnotationToolType> AnnotationToolType::fromKeyboardCharacter(QChar character)
{
    // Tried in this order; both "m" and "v" select the move tool.
    static const QList<std::pair<QChar, Value>> letters = {
        {u'r', rectangle}, {u'o', circle}, {u'l', line},   {u'n', number},      {u'a', arrow},   {u'm', move},
        {u'v', move},      {u'f', freehand}, {u't', text}, {u'h', highlighter}, {u'p', pixelate},
    };
    // The comparison is exact, so "R" matches nothing. Letters must stay unique, because the first
    // match wins.
    for (const auto& [letter, tool] : letters) {
        if (letter == character)
            return AnnotationToolType(tool);
    }
    return std::nullopt;
}

QString AnnotationToolType::rawValue() const
{
    // These texts are persisted, so changing one makes a previously remembered tool unreadable.
    // They stay untranslated for the same reason.
    switch (m_value) {
    case move: return QStringLiteral("Move");
    case arrow: return QStringLiteral("Arrow");
    case line: return QStringLiteral("Line");
    case number: return QStringLiteral("Number");
    case rectangle: return QStringLiteral("Rectangle");
    case circle: return QStringLiteral("Circle");
    case text: return QStringLiteral("Text");
    case freehand: return QStringLiteral("Freehand");
    case highlighter: return QStringLiteral("Highlighter");
    case pixelate: return QStringLiteral("Pixelate");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new tool is missing from the switch.
    return {};
}

QString AnnotationToolType::tooltip() const
{
    // The English titles happen to be the stored raw values; they are written here again as user texts.
    switch (m_value) {
    case move: return L10n::tr("Move");
    case arrow: return L10n::tr("Arrow");
    case line: return L10n::tr("Line");
    case number: return L10n::tr("Number");
    case rectangle: return L10n::tr("Rectangle");
    case circle: return L10n::tr("Circle");
    case text: return L10n::tr("Text");
    case freehand: return L10n::tr("Freehand");
    case highlighter: return L10n::tr("Highlighter");
    case pixelate: return L10n::tr("Pixelate");
    }
    return {};
}

QString AnnotationToolType::icon(bool filled) const
{
    switch (m_value) {
    case move: return QStringLiteral("pointer.arrow.ipad");
    case arrow: return QStringLiteral("arrow.up.right");
    case line: return QStringLiteral("line.diagonal");
    case number: return QStringLiteral("1.circle");
    case rectangle: return filled ? QStringLiteral("square.fill") : QStringLiteral("square");
    case circle: return filled ? QStringLiteral("circle.fill") : QStringLiteral("circle");
    case text: return QStringLiteral("character.cursor.ibeam");
    case freehand: return QStringLiteral("pencil.tip");
    case highlighter: return QStringLiteral("highlighter");
    case pixelate: return QStringLiteral("rectangle.pattern.checkered");
    }
    return {};
}

// The base tool handler reads the colour flag and the metric kind from here to decide what a style
// change hands over. For the highlighter it passes the colour but sets the line width to 0; for
// pixelate it sets a clear colour and leaves the line width alone, as the radius is not a width.
AnnotationStyleProfile AnnotationToolType::styleProfile() const
{
    const QString style = L10n::tr("Style");
    switch (m_value) {
    case move: return {false, std::nullopt, false, style};
    case arrow:
    case line:
    case rectangle:
    case circle:
    case freehand: return {true, AnnotationMetricKind::strokeWidth, false, style};
    case number: return {true, AnnotationMetricKind::numberSize, false, style};
    case text: return {true, AnnotationMetricKind::fontSize, false, style};
    case highlighter: return {true, std::nullopt, false, style};
    case pixelate: return {false, AnnotationMetricKind::mosaicRadius, true, L10n::tr("Pixelate")};
    }
    return {};
}

bool AnnotationToolType::drawsByDragging() const
{
    switch (m_value) {
    case arrow:
    case line:
    case rectangle:
    case circle:
    case freehand:
    case highlighter:
    case pixelate: return true;
    case move:
    case number:
    case text: return false;
    }
    return false;
}

#pragma once

#include "Annotation/Styles/AnnotationStyleProfile.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The ten tools of the annotation editor, in the order of its tool picker. The raw value is what the settings
// store remembers ("lastAnnotationTool") and the English title.
class AnnotationToolType
{
public:
    enum Value { move, arrow, line, number, rectangle, circle, text, freehand, highlighter, pixelate };

    constexpr AnnotationToolType(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<AnnotationToolType> allCases();
    // The tool whose raw value is exactly this text (case-sensitive).
    static std::optional<AnnotationToolType> fromRawValue(const QString& rawValue);
    // The tool of one lower-case shortcut letter; the canvas lower-cases keys before asking.
    static std::optional<AnnotationToolType> fromKeyboardCharacter(QChar character);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The display title, localised.
    QString tooltip() const;
    // The symbol name of the tool's icon; only rectangle and circle have a filled variant.
    QString icon(bool filled) const;
    // The style controls the tool offers.
    AnnotationStyleProfile styleProfile() const;
    // Whether its shape is drawn by dragging (a click alone makes none), unlike the number marker and the text
    // box a click places, and the move tool, which draws nothing.
    bool drawsByDragging() const;

private:
    Value m_value;
};

inline size_t qHash(AnnotationToolType tool, size_t seed = 0) { return qHash(int(tool), seed); }

template <>
struct std::hash<AnnotationToolType>
{
    size_t operator()(AnnotationToolType tool) const noexcept { return std::hash<int>()(int(tool)); }
};

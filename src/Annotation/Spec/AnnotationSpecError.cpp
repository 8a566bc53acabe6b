/*
 * Builds the errors that spec handling throws and turns them into messages. Each factory fixes the
 * kind and stores its texts in up to two general slots, whose meaning depends on that kind.
 * errorDescription reads the slots back with the same meaning, so a factory and its case in the
 * switch have to change together.
 */
#include "Annotation/Spec/AnnotationSpecError.h"

AnnotationSpecError::AnnotationSpecError(Kind kind, QString first, QString second)
    : m_kind(kind)
    , m_first(std::move(first))
    , m_second(std::move(second))
{
}

AnnotationSpecError AnnotationSpecError::invalidJSON(const QString& description)
{
    return {Kind::invalidJSON, description};
}

AnnotationSpecError AnnotationSpecError::unknownShapeType(const QString& type)
{
    return {Kind::unknownShapeType, type};
}

// The order of the slots matters, as both are plain strings: "arrow" and "to" read as Shape
// "arrow" is missing required field "to".
AnnotationSpecError AnnotationSpecError::missingField(const QString& shape, const QString& field)
{
    return {Kind::missingField, shape, field};
}

AnnotationSpecError AnnotationSpecError::invalidColor(const QString& text)
{
    return {Kind::invalidColor, text};
}

AnnotationSpecError AnnotationSpecError::invalidBlurStyle(const QString& text)
{
    return {Kind::invalidBlurStyle, text};
}

AnnotationSpecError AnnotationSpecError::imageLoadFailed(const QString& path)
{
    return {Kind::imageLoadFailed, path};
}

AnnotationSpecError AnnotationSpecError::renderFailed()
{
    return {Kind::renderFailed};
}

QString AnnotationSpecError::errorDescription() const
{
    const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    switch (m_kind) {
    case Kind::invalidJSON: return QStringLiteral("Invalid annotation spec JSON: ") + m_first;
    case Kind::unknownShapeType: return QStringLiteral("Unknown shape type: ") + quoted(m_first);
    case Kind::missingField:
        return QStringLiteral("Shape ") + quoted(m_first) + QStringLiteral(" is missing required field ")
            + quoted(m_second);
    case Kind::invalidColor:
        return QStringLiteral("Invalid color: ") + quoted(m_first) + QStringLiteral(" (expected #RRGGBB or #RRGGBBAA)");
    case Kind::invalidBlurStyle:
        return QStringLiteral("Invalid blur style: ") + quoted(m_first)
            + QStringLiteral(" (expected pixelate|secureBlur|smoothBlur|blackOut)");
    case Kind::imageLoadFailed: return QStringLiteral("Could not load image at ") + m_first;
    case Kind::renderFailed: return QStringLiteral("Failed to composite annotations onto the image");
    }
    // Reached only when m_kind holds none of the listed values. The switch has no default, so
    // compilers can warn about a kind that lacks a message.
    return {};
}

// Slots that a kind does not use stay empty on both sides, so comparing all three fields is right
// for each kind.
bool AnnotationSpecError::operator==(const AnnotationSpecError& other) const
{
    return m_kind == other.m_kind && m_first == other.m_first && m_second == other.m_second;
}

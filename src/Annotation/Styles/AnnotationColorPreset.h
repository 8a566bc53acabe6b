#pragma once

#include "Annotation/Styles/AnnotationColor.h"

#include <QList>
#include <QString>

#include <functional>

// The ten preset colours of the annotation palette, in palette order. The colours are the light-appearance
// values of the familiar system palette, fixed in sRGB.
class AnnotationColorPreset
{
public:
    enum Value { blue, purple, pink, red, orange, yellow, green, cyan, black, white };

    constexpr AnnotationColorPreset(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<AnnotationColorPreset> allCases();
    // "Blue", "Purple", ..., localised.
    QString title() const;
    AnnotationColor color() const;

private:
    Value m_value;
};

inline size_t qHash(AnnotationColorPreset preset, size_t seed = 0) { return qHash(int(preset), seed); }

#pragma once

#include <QList>
#include <QString>

#include <functional>

// The one size value a tool exposes in the style controls. Cases in the order the toolbar lists them.
class AnnotationMetricKind
{
public:
    enum Value { strokeWidth, numberSize, fontSize, mosaicRadius };

    constexpr AnnotationMetricKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<AnnotationMetricKind> allCases();
    // "Width", "Size", "Font" or "Radius", localised.
    QString labelPrefix() const;
    // The prefix and the value truncated towards zero, e.g. "Width: 3" or "Font: 16 pt".
    QString label(double value) const;
    // The values the editor offers, in canvas points.
    QList<double> options() const;

private:
    Value m_value;
};

inline size_t qHash(AnnotationMetricKind kind, size_t seed = 0) { return qHash(int(kind), seed); }

template <>
struct std::hash<AnnotationMetricKind>
{
    size_t operator()(AnnotationMetricKind kind) const noexcept { return std::hash<int>()(int(kind)); }
};

#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The action chosen on the selection overlay's toolbar; coded as its raw value.
class CaptureSelectionAction
{
public:
    enum Value { capture, copy, annotate, ocr, scrolling, timer, fullScreen, window, record, cancel };

    constexpr CaptureSelectionAction(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static QList<CaptureSelectionAction> allCases();
    // Exactly one of the raw values, letter case included ("fullScreen", not "fullscreen").
    static std::optional<CaptureSelectionAction> fromRawValue(const QString& rawValue);
    QString rawValue() const;
    // The button title, localised.
    QString title() const;
    QString symbolName() const;
    // capture, copy, annotate and ocr need the selected pixels; the others do not make an image.
    bool producesImage() const;

private:
    Value m_value;
};

inline size_t qHash(CaptureSelectionAction action, size_t seed = 0) { return qHash(int(action), seed); }

template <>
struct std::hash<CaptureSelectionAction>
{
    size_t operator()(CaptureSelectionAction action) const noexcept { return std::hash<int>()(int(action)); }
};

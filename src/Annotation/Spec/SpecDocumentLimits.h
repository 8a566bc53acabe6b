#pragma once

#include <QByteArray>

// Bounds on a shape spec document, checked on its raw bytes before any JSON is parsed: Qt's reader builds a node
// for every value, so a few megabytes of "[[[[" or of empty arrays would cost gigabytes before a single shape is
// looked at. A real spec is a few kilobytes, nested four levels deep, with one object per shape.
namespace SpecDocumentLimits {

inline constexpr qint64 maximumBytes = qint64(4) << 20;
inline constexpr int maximumDepth = 16;
inline constexpr int maximumContainers = 100000;
// Far beyond any text drawn on a screenshot, and small enough that one glyph's rendering stays cheap.
inline constexpr double maximumFontSize = 2000;
// The text box of one text shape, in square image pixels: a few times the largest image anyone annotates.
inline constexpr double maximumTextArea = 400.0e6;

// Throws AnnotationSpecError::invalidJSON when `data` is larger, deeper or holds more arrays and objects than the
// bounds above. Brackets inside strings do not count.
void check(const QByteArray& data);

}  // namespace SpecDocumentLimits

#pragma once

#include <QString>

#include <optional>

// The text rules of the overlay's width and height fields.
namespace OverlayNumberText {

// Keeps the characters with the Unicode numeric property, at most the first five.
QString cleaned(const QString& text);
// The value a field commits: a base-10 integer of at least 1; nothing for anything else.
std::optional<int> committedValue(const QString& text);

}  // namespace OverlayNumberText

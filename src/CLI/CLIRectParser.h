#pragma once

#include <QString>

#include <array>
#include <optional>

// The text of --rect: "x,y,w,h" in top-left image pixels. Pieces are split at commas, empty pieces dropped,
// blanks and tabs trimmed, and pieces that are not numbers skipped; exactly four finite numbers must remain.
namespace CLIRectParser {

std::optional<std::array<double, 4>> parse(const QString& text);

// One piece as a double: the whole text must be a number (an optional sign, decimal or hexadecimal digits,
// an exponent, or "inf"/"nan" spelled out), with no blanks of its own.
std::optional<double> number(const QString& piece);

}  // namespace CLIRectParser

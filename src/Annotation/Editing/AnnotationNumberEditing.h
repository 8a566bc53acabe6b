#pragma once

#include <QString>

#include <optional>

namespace AnnotationNumberEditing {

// The typed key as a one-character digit string, or none: a missing or longer text, or a character that is not
// a decimal digit of any script.
std::optional<QString> digitString(const QString& characters);

}  // namespace AnnotationNumberEditing

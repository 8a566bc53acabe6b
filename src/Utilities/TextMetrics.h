#pragma once

#include <QString>

namespace TextMetrics {

// Number of user-perceived characters (extended grapheme clusters): "é" written with a combining accent, a
// family emoji joined with ZWJ and a flag each count once.
qsizetype characterCount(const QString& text);

}  // namespace TextMetrics

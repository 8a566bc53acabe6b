#pragma once

#include <QSizeF>

// The video editor window's measures, from the recording's size.
namespace VideoEditorLayout {

inline constexpr double contentWidth = 980;
inline constexpr QSizeF minimumSize {920, 860};

// The preview's height: 920 / aspect + 112 within [620, 760], the aspect being width / height (the width
// itself for a height of 1 or less), at least 0.1.
double previewHeight(const QSizeF& sourceSize);
// The window's content height: 920 without a recording, else the preview's unclamped height bounded to 760
// plus 300, and 920 where that height is 620 or less.
double contentHeight(const QSizeF* sourceSize);

}  // namespace VideoEditorLayout

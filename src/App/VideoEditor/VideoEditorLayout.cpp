#include "App/VideoEditor/VideoEditorLayout.h"

#include <algorithm>

namespace VideoEditorLayout {

double previewHeight(const QSizeF& sourceSize)
{
    double aspect = sourceSize.height() > 1 ? sourceSize.width() / sourceSize.height() : sourceSize.width();
    aspect = std::max(aspect, 0.1);
    return std::min(std::max(920 / aspect + 112, 620.0), 760.0);
}

double contentHeight(const QSizeF* sourceSize)
{
    if (!sourceSize)
        return 920;
    const double aspect = std::max(sourceSize->width() / std::max(sourceSize->height(), 1.0), 0.1);
    const double preview = 920 / aspect + 112;
    return preview <= 620 ? 920 : std::min(preview, 760.0) + 300;
}

}  // namespace VideoEditorLayout

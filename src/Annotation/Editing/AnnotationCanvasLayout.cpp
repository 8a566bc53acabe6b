#include "Annotation/Editing/AnnotationCanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace AnnotationCanvasLayout {

Rect imageRect(const Size& imageDisplaySize, const std::optional<Rect>& cropRect)
{
    return cropRect ? *cropRect : Rect(0, 0, imageDisplaySize.width, imageDisplaySize.height);
}

Rect displayRect(const Size& imageDisplaySize, const AnnotationDocument& document, bool cropSessionActive)
{
    if (cropSessionActive)
        return Rect(0, 0, imageDisplaySize.width, imageDisplaySize.height);
    const Rect base = imageRect(imageDisplaySize, document.cropRect);
    if (!document.background)
        return base;
    const double padding = document.background->padding;
    return std::isfinite(padding) ? base.insetBy(-padding, -padding) : base;
}

bool hasUnsavedChanges(const AnnotationDocument& document, const QString* openText)
{
    if (!document.annotations.isEmpty() || document.cropRect || document.background)
        return true;
    return openText && !openText->trimmed().isEmpty();
}

double clampedCornerRadius(double radius, const Rect& imageRect)
{
    if (!std::isfinite(radius))
        return 0;
    return std::max(0.0, std::min({radius, imageRect.width() / 2, imageRect.height() / 2}));
}

}  // namespace AnnotationCanvasLayout

/*
 * Derives the canvas's visible area, the frame's corner limit and the unsaved-work test from the
 * document, changing nothing.
 */
#include "Annotation/Editing/AnnotationCanvasLayout.h"

#include "Utilities/RectRules.h"

#include <algorithm>
#include <cmath>

namespace AnnotationCanvasLayout {

QRectF imageRect(const QSizeF& imageDisplaySize, const std::optional<QRectF>& cropRect)
{
    // Normalising gives a crop stored with negative width or height a proper top-left corner.
    return cropRect ? cropRect->normalized() : QRectF(0, 0, imageDisplaySize.width(), imageDisplaySize.height());
}

QRectF displayRect(const QSizeF& imageDisplaySize, const AnnotationDocument& document, bool cropSessionActive)
{
    // Both crop and padding are ignored in a session, so the user can reach areas cropped away
    // earlier.
    if (cropSessionActive)
        return QRectF(0, 0, imageDisplaySize.width(), imageDisplaySize.height());
    const QRectF base = imageRect(imageDisplaySize, document.cropRect);
    if (!document.background)
        return base;
    const double padding = document.background->padding;
    // Negative insets enlarge the rect; infinite or NaN padding is ignored.
    return std::isfinite(padding) ? insetOrNull(base, -padding, -padding) : base;
}

bool hasUnsavedChanges(const AnnotationDocument& document, const QString* openText)
{
    if (!document.annotations.isEmpty() || document.cropRect || document.background)
        return true;
    return openText && !openText->trimmed().isEmpty();
}

double clampedCornerRadius(double radius, const QRectF& imageRect)
{
    if (!std::isfinite(radius))
        return 0;
    // A radius of 64 on a 100 × 80 rect becomes 40, and a negative one becomes 0.
    return std::max(0.0, std::min({radius, imageRect.width() / 2, imageRect.height() / 2}));
}

}  // namespace AnnotationCanvasLayout

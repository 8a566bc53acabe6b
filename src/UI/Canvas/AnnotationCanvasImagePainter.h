#pragma once

#include "Annotation/Background/AnnotationBackgroundBitmapCache.h"
#include "Annotation/Background/AnnotationBackgroundStyle.h"
#include "UI/Canvas/AnnotationCanvasMapping.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <optional>

class QPainter;

// Draws the screenshot on the canvas: the background frame's fill or the plain surface, the frame's shadow, and the
// image clipped to the frame's rounded corners. Keeps what is costly to make again: a pre-scaled copy of the image
// and the frame's blurred backdrop and shadow.
class AnnotationCanvasImagePainter
{
public:
    // What one paint shows.
    struct Scene
    {
        const QImage& image;
        QSizeF imageDisplaySize;
        std::optional<QRectF> cropRect;
        // None: no frame (none set, or a crop is under way).
        const AnnotationBackgroundStyle* frame = nullptr;
        AnnotationCanvasMapping mapping;
        QRectF widgetRect;
        QColor surface;  // the plain surface without a frame
        double devicePixelRatio = 1;
    };

    // The frame's fill (or the surface) in `dirty`.
    void drawBackdrop(QPainter& painter, const QRect& dirty, const Scene& scene);
    // The shadow the frame casts under the image, if any.
    void drawShadow(QPainter& painter, const Scene& scene);
    // Clips to the image's rounded corners inside a frame (callers save and restore the painter around it).
    void clipToFrame(QPainter& painter, const Scene& scene) const;
    // The image pixels under `dirty`.
    void drawImage(QPainter& painter, const QRect& dirty, const Scene& scene);

private:
    const QPixmap& scaledImage(const Scene& scene);

    AnnotationBackgroundBitmapCache m_backgroundBitmaps;
    QPixmap m_scaledImage;
    qint64 m_scaledImageKey = 0;
    double m_scaledImageScale = 0;
};

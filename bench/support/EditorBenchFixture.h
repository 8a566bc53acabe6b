/*
 * Builds the editor benchmarks' input from constants alone, with no file or random source, so
 * repeated runs measure the same work. One function paints the picture and the other lists the
 * shapes. They share no state and can be called in either order, but the shape coordinates are
 * laid out for the picture's pixels, so a smaller picture would leave some shapes outside it.
 */
#pragma once

#include "Annotation/Shapes/ArrowAnnotation.h"
#include "Annotation/Shapes/PixelateAnnotation.h"
#include "Annotation/Shapes/RectangleAnnotation.h"
#include "Annotation/Shapes/TextAnnotation.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// What the editor benchmarks work on: a 3840 × 2160 capture (a gradient under lines of text) and 30 shapes on it,
// 12 of them redactions of each kind.
namespace EditorBenchFixture {

inline QImage screenshot4K()
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 3840, 2160);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 200, 160));
    // A new QImage holds uninitialised pixels, so this opaque fill has to cover the whole rect
    // before the text goes on.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 0; y < 2160; y += 24)
        painter.drawText(20, y, QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit %1").arg(y));
    return image;
}

inline AnnotationList thirtyShapes()
{
    AnnotationList list;
    const AnnotationColor red(1, 0.23, 0.19);
    const AnnotationMosaicEffect effects[] = {AnnotationMosaicEffect::pixelate, AnnotationMosaicEffect::secureBlur,
                                              AnnotationMosaicEffect::smoothBlur, AnnotationMosaicEffect::blackOut};
    // The row and the effect both follow index % 4, so each effect gets three shapes on a row of
    // its own: index 5 is a secureBlur at (1600, 600).
    for (int index = 0; index < 12; ++index)
        list.append(std::make_shared<PixelateAnnotation>(QRectF(100 + index * 300, 200 + (index % 4) * 400, 260, 180),
                                                         effects[index % 4], 12));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<ArrowAnnotation>(QPointF(200 + index * 500, 300), QPointF(400 + index * 500, 700), red, 5));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<RectangleAnnotation>(QRectF(150 + index * 550, 1200, 400, 300), red, 4, false));
    for (int index = 0; index < 6; ++index)
        list.append(std::make_shared<TextAnnotation>(QStringLiteral("Note %1").arg(index), QPointF(300 + index * 550, 1800),
                                                     28, red, std::nullopt));
    return list;
}

}  // namespace EditorBenchFixture

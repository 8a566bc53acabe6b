#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPaintDevice;
class QPainter;

// The one text engine of annotations, shared by drawing, measuring and the shape spec: the system font sized in
// canvas units (so a size of 28 is 28 units tall whatever the device's dots per inch), words wrapped at a given
// width with over-long words broken, and line breaks kept.
namespace AnnotationTextLayout {
// The system font at `size` canvas units for drawing on `device` (a 96-dpi image when absent).
QFont font(double size, QFont::Weight weight, const QPaintDevice* device = nullptr);

// The bounding size of the laid-out text, not rounded; zero for a size at or below zero.
QSizeF measuredSize(const QString& text, double fontSize, std::optional<double> width,
                  QFont::Weight weight = QFont::Medium);

// Draws the text with its first line at the top of `box` (canvas units).
void draw(QPainter& painter, const QString& text, const QRectF& box, double fontSize, const QColor& color,
          std::optional<double> width, QFont::Weight weight = QFont::Medium);
}  // namespace AnnotationTextLayout

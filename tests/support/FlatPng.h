#pragma once

#include <QColor>
#include <QString>

// A PNG of one colour at any size, written row by row: a picture of hundreds of megapixels is a file of a few
// hundred kilobytes, made without holding its pixels, for tests of how large images are taken or refused.
namespace FlatPng {

// Writes an 8-bit RGBA PNG of `width` x `height` pixels of `color` to `path`; false when it could not.
bool write(const QString& path, int width, int height, QColor color = QColor(40, 120, 200));

}  // namespace FlatPng

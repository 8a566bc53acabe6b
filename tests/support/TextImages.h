#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>

// Images with known text for recognition tests, drawn with DejaVu Sans.
namespace TextImages {

// `lines` drawn top to bottom, left-aligned, `pixelSize` pixels high, on `background`.
QImage render(const QStringList& lines, int pixelSize = 28, QImage::Format format = QImage::Format_RGB32,
              QColor background = Qt::white, QSize size = {});

}  // namespace TextImages

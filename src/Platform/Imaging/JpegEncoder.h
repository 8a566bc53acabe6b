#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// JPEG encoding through libjpeg-turbo: a plain JFIF header without resolution (density units 0, 1:1), no EXIF
// or colour profile. Transparent pixels are flattened as their colour channels (alpha is dropped). Chroma is
// kept at full resolution (4:4:4): halving it smears coloured text, which screenshots are full of.
namespace JpegEncoder {

// `quality` 0 (smallest) ... 1 (best), mapped to libjpeg's 1...100.
std::optional<QByteArray> encode(const QImage& image, double quality);

// The libjpeg quality for a 0...1 quality (rounded, clamped to 1...100; not a number gives 75).
int libjpegQuality(double quality);

}  // namespace JpegEncoder

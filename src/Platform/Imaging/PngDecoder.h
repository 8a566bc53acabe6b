#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// PNG decoding through libpng straight into the image that callers draw on: 8- and 16-bit files of every colour
// type become Format_RGB32 (opaque) or Format_ARGB32 (with transparency), 16-bit channels rounded to 8 bits.
// Colour values are kept as stored: gAMA, cHRM and sRGB chunks change nothing (most writers add them to plain
// sRGB pixels); an embedded ICC profile is attached as the image's colour space for the caller to convert.
// Resolution chunks are ignored, so every image has Qt's default resolution. libpng's messages never reach
// stderr; a failure is reported in `error`.
namespace PngDecoder {

struct Result
{
    QImage image;       // null on failure
    QString error;      // why, when the image is null
    bool tooLarge = false;
};

bool isPng(const QByteArray& data);

// Refuses images whose decoded pixels would exceed `maximumBytes` before allocating them.
Result decode(const QByteArray& data, qint64 maximumBytes);

}  // namespace PngDecoder

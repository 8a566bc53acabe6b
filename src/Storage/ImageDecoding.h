#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Images read from files that the user names: bounded in decoded size, in sRGB, at a fixed resolution.
namespace ImageDecoding {

// Decoded pixels allowed for one input image: 160 MB, about 42 million pixels (an 8K screenshot, a scrolling
// capture of 1200 x 30000). Opening an image in the editor or a pin costs several times its pixels, and that has
// to stay within what an ordinary machine has to spare; larger files are refused with their size.
constexpr qint64 defaultMaximumBytes = qint64(160) << 20;

struct Result
{
    QImage image;      // null on failure
    bool tooLarge = false;
    QString error;     // the decoder's reason when the image is null
};

// The first image in `data`. PNG and JPEG go straight into their final buffer (PngDecoder, JpegDecoder), and a
// damaged or truncated file of either fails; other formats go through Qt.
// Colours are converted only when the file embeds an ICC profile that is not sRGB. The resolution is always
// Qt's default, whatever the file declares (a tiny one would shrink text drawn in points to nothing).
Result decode(const QByteArray& data, qint64 maximumBytes = defaultMaximumBytes);

}  // namespace ImageDecoding

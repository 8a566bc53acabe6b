#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG decoding through libjpeg-turbo into Format_RGB32. Damaged data is a failure: libjpeg only warns when the
// file ends early or its entropy-coded data is corrupt, and would fill what is missing with grey. Other warnings
// (an unknown JFIF revision, stray bytes before a marker) leave the pixels whole and are ignored. CMYK files are
// taken as Adobe's inverted CMYK, as most writers store it. An embedded ICC profile is attached as the image's
// colour space; EXIF orientation and resolution are ignored. libjpeg's messages never reach stderr.
namespace JpegDecoder {

struct Result
{
    QImage image;       // null on failure
    QString error;      // why, when the image is null
    bool tooLarge = false;
};

bool isJpeg(const QByteArray& data);

// Refuses images whose decoded pixels would exceed `maximumBytes` before allocating them.
Result decode(const QByteArray& data, qint64 maximumBytes);

}  // namespace JpegDecoder

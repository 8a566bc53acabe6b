#pragma once

#include <QImage>
#include <QString>

// Decodes the first picture of a movie's video track.
namespace FFmpegFirstFrameReader {

// Format_RGB32 at the track's size. Throws MediaError (decodeFailed).
QImage read(const QString& path);

}  // namespace FFmpegFirstFrameReader

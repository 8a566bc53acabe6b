#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Decodes pictures of a movie's video track.
namespace FFmpegFirstFrameReader {

// Format_RGB32 at the track's size. Throws MediaError (decodeFailed).
QImage read(const QString& path);
// The picture at or just after each time (seconds from the track's start), `height` pixels high at the track's
// aspect. Throws MediaError (decodeFailed).
QList<QImage> readAt(const QString& path, const QList<double>& times, int height);

}  // namespace FFmpegFirstFrameReader

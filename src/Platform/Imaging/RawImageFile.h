#pragma once

#include <QImage>
#include <QString>

// Uncompressed images handed between our own processes through a private file: a 64-byte header, then the
// rows of a 32-bit image exactly as QImage holds them. The reader maps the file instead of decoding it, so a
// screenful crosses over in a few milliseconds where a PNG would cost an encode and a decode. Not a format for
// anything a user keeps: the layout is this machine's, and the file is meant to be removed once mapped.
namespace RawImageFile {

inline constexpr qsizetype headerBytes = 64;

// Writes `image` to `path` (Format_RGB32 and the ARGB32 formats as they are, anything else as ARGB32),
// replacing a regular file there; a link at `path` is not followed. False when it could not be written.
bool write(const QImage& image, const QString& path);

// The image in the file at `path`, mapped copy-on-write: drawing on it never reaches the file, and it stays
// valid after the file is removed. A null image when the file is missing, not a regular file, not of this
// kind, inconsistent with its own header, or larger than `maximumBytes`.
QImage map(const QString& path, qint64 maximumBytes);

}  // namespace RawImageFile

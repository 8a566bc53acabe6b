#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the image a portal answered with as a file:// URI. Such a file may sit at a fixed path shared by every
// caller (/tmp/out.png with some backends), so it is read once, at once, and only as what it claims to be: a
// regular file at exactly that path, never through a symbolic link, a FIFO or a device.
namespace PortalImageFile {

// The decoded image (Format_RGB32), or a null image with `reason` filled.
QImage read(const QString& uri, QString* reason);
// The file's bytes as they are, read as read() reads them; empty with `reason` filled when they cannot be.
QByteArray readBytes(const QString& uri, QString* reason);
// The image in `bytes` as read() gives it; a null image with `reason` filled when they hold none.
QImage decode(const QByteArray& bytes, QString* reason);

}  // namespace PortalImageFile

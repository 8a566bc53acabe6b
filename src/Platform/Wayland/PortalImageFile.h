#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads the image a portal answered with as a file:// URI, taken and read by the rules every capture path shares
// (PortalScreenshotFile), with the reasons the program gives when it cannot be.
namespace PortalImageFile {

// The decoded image (Format_RGB32), or a null image with `reason` filled.
QImage read(const QString& uri, QString* reason);
// The file's bytes as they are, read as read() reads them; empty with `reason` filled when they cannot be.
QByteArray readBytes(const QString& uri, QString* reason);
// The image in `bytes` as read() gives it; a null image with `reason` filled when they hold none.
QImage decode(const QByteArray& bytes, QString* reason);

}  // namespace PortalImageFile

#pragma once

#include "Platform/SafeFileAccess.h"
#include "Storage/ImageFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The files a command reads and writes through its flags, opened where the sandbox check holds at the moment of
// use (see SafeFileAccess): writes replace their target atomically and never follow a link at it.
namespace CLIFiles {

// Access confined to VELLUMIX_SANDBOX_ROOT when it is set.
SafeFileAccess access();

// Reads the file given as --<flag> `asWritten` and resolved to `path`. Throws CLIError.
QByteArray read(const QString& flag, const QString& asWritten, const QString& path, qint64 maximumBytes,
                const SafeFileAccess& files = access());

// Encodes `image` and writes it to `path` (--<flag> given as `asWritten`). Throws CLIError or ExportError.
void writeImage(const QImage& image, const QString& flag, const QString& asWritten, const QString& path,
                const ImageFormat& format, const SafeFileAccess& files = access());
// Writes an image file made elsewhere (`data`, already in the format asked for) the same way.
void writeEncoded(const QByteArray& data, const QString& flag, const QString& asWritten, const QString& path,
                  const SafeFileAccess& files = access());

// The command line's error for a failure of --<flag> given as `asWritten`: the sandbox violation, or a clear
// message for a path that is not a regular file, names a folder or is too large; others are thrown unchanged.
[[noreturn]] void rethrowForFlag(const SafeFileAccess::Failure& failure, const QString& flag, const QString& asWritten);

// Refuses a path that names a folder ("dir/", "."), before anything is checked or created. Throws CLIError.
void requireFileName(const QString& flag, const QString& asWritten);

}  // namespace CLIFiles

/*
 * Reads and writes the files named by flags through SafeFileAccess and turns its failures into
 * errors for the user. Access goes by `path`, while `asWritten` serves only the messages. read()
 * and writeEncoded() translate notFound and ioError themselves and hand the other failures to
 * rethrowForFlag(). writeImage() encodes first, then relies on writeEncoded().
 */
#include "CLI/CLIFiles.h"

#include "CLI/CLIError.h"
#include "CLI/CLISandbox.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"

namespace CLIFiles {

void rethrowForFlag(const SafeFileAccess::Failure& failure, const QString& flag, const QString& asWritten)
{
    using Kind = SafeFileAccess::Failure::Kind;
    switch (failure.kind) {
    case Kind::outsideRoot: {
        // The root comes from the environment again, not from the access object that failed. If
        // its links form a loop, it is shown as set.
        const QString root = CLISandbox::root().value_or(QString());
        throw CLIError::sandboxViolation(flag, failure.path, CLISandbox::resolvedPath(root).value_or(root));
    }
    case Kind::notRegularFile:
        throw CLIError::badArguments(QStringLiteral("--%1 \"%2\" exists and is not a regular file").arg(flag, asWritten));
    case Kind::isFolderPath:
        throw CLIError::badArguments(QStringLiteral("--%1 \"%2\" names a folder, not a file").arg(flag, asWritten));
    case Kind::tooLarge:
        throw CLIError::badArguments(QStringLiteral("--%1 \"%2\" is too large").arg(flag, asWritten));
    // Neither has a flag message here, so both leave the switch and are thrown as they came.
    case Kind::notFound:
    case Kind::ioError:
        break;
    }
    throw failure;
}

SafeFileAccess access()
{
    return SafeFileAccess(CLISandbox::root());
}

QByteArray read(const QString& flag, const QString& asWritten, const QString& path, qint64 maximumBytes,
                const SafeFileAccess& files)
{
    try {
        return files.read(path, maximumBytes);
    } catch (const SafeFileAccess::Failure& failure) {
        // Handled before rethrowForFlag(), which would let the bare Failure out instead of a
        // CLIError.
        if (failure.kind == SafeFileAccess::Failure::Kind::notFound || failure.kind == SafeFileAccess::Failure::Kind::ioError)
            throw CLIError::readFailed(asWritten);
        rethrowForFlag(failure, flag, asWritten);
    }
}

void writeImage(const QImage& image, const QString& flag, const QString& asWritten, const QString& path,
                const ImageFormat& format, const SafeFileAccess& files)
{
    // Encoding comes before any file access, so an image that cannot be encoded leaves an existing
    // target untouched.
    const std::optional<QByteArray> data = ExportManager::encode(image, format);
    if (!data)
        throw ExportError::writeFailed();
    writeEncoded(*data, flag, asWritten, path, files);
}

void writeEncoded(const QByteArray& data, const QString& flag, const QString& asWritten, const QString& path,
                  const SafeFileAccess& files)
{
    try {
        files.write(path, data);
    } catch (const SafeFileAccess::Failure& failure) {
        // Becomes the same error as a failed encoding, so callers of writeImage() handle one type
        // for both.
        if (failure.kind == SafeFileAccess::Failure::Kind::notFound || failure.kind == SafeFileAccess::Failure::Kind::ioError)
            throw ExportError::writeFailed();
        rethrowForFlag(failure, flag, asWritten);
    }
}

void requireFileName(const QString& flag, const QString& asWritten)
{
    // Judged by the text alone: "out/" and "out/.." are refused, while "out" passes even where a
    // folder has that name.
    if (asWritten.endsWith(QLatin1Char('/')) || asWritten.endsWith(QLatin1String("/.")) || asWritten.endsWith(QLatin1String("/.."))
        || asWritten == QLatin1String(".") || asWritten == QLatin1String(".."))
        throw CLIError::badArguments(QStringLiteral("--%1 \"%2\" names a folder, not a file").arg(flag, asWritten));
}

}  // namespace CLIFiles

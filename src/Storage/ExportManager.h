#pragma once

#include "Storage/BackgroundImageEncoder.h"
#include "Storage/ImageFormat.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

class QClipboard;

// Writing images: default names, collision-free paths, encoding, files and the clipboard.
// Every function is stateless; all but copyToClipboard may run on any thread.
namespace ExportManager {

enum class ImageDataType { png, jpeg, tiff };

// "Screenshot 2025-03-07 at 14.05.09.png" for the given moment (now by default), localised.
QString generateFilename(const ImageFormat& format, const QDateTime& moment = QDateTime::currentDateTime());

// A path in `folder` derived from `filename` that nobody else can take: the first free one of "name.ext",
// "name (2).ext", "name (3).ext", ... is reserved by creating it empty and exclusively, so that two saves in
// the same second never land on one file. Write into it with writeImage, which replaces the empty
// reservation atomically and removes it again when writing fails. When the folder does not exist yet nothing
// can be reserved and the first free name is returned.
QString uniqueURL(const QString& filename, const QString& folder);

// Encodes `image` and atomically writes it to `path`, creating missing folders. Throws ExportError (diskFull when
// the disk is full). On failure an empty reservation made by uniqueURL is removed; any other file is left alone.
void writeImage(const QImage& image, const QString& path, const ImageFormat& format);
// Encodes `image` into a new file in `folder` named `filename`, or "name (2).ext", "name (3).ext", ... when that is
// taken, and returns its path. Only a finished file ever takes a name (it is written under a hidden temporary
// name first), and a file that appears under a name meanwhile is never replaced. Throws ExportError.
QString writeImageToNewFile(const QImage& image, const QString& folder, const QString& filename,
                            const ImageFormat& format);

// The image encoded without any properties (JPEG at libjpeg's default quality); nothing when encoding fails.
std::optional<QByteArray> imageData(const QImage& image, ImageDataType type);
// The encoding writeImage uses; nothing when encoding fails.
std::optional<QByteArray> encode(const QImage& image, const ImageFormat& format);

// Replaces the clipboard's contents with `image` at once: PNG data offered first (encoded off the main thread
// while the clipboard is already ours; see ClipboardImageMimeData), then the encodings Qt derives from the
// image. The clipboard is touched on the main thread only. True when the clipboard took the data.
QCoro::Task<bool> copyToClipboard(QImage image, QClipboard* clipboard, BackgroundImageEncoder encoder);

// Drag-out files: "<private temporary folder>/vellumix-drags/Screenshot <date> <8 hex>.<ext>".
// Prepares the folder (private, checked not to be a link), cleans entries older than a day and returns the
// path of a new file (not created). Throws ExportError when the folder cannot be had.
QString prepareTemporaryDragImageURL(const ImageFormat& format);
// The drag-out folder (not created).
QString temporaryDragFolder();
QString temporaryDragFilename(const ImageFormat& format, const QDateTime& moment = QDateTime::currentDateTime());
// Deletes the direct entries of `folder` whose modification time is before `cutoff`; hidden entries are kept,
// links are removed themselves and never followed. Errors are ignored.
void cleanupTemporaryDragFiles(const QString& folder, const QDateTime& cutoff);

}  // namespace ExportManager

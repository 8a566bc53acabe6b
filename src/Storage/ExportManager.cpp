/*
 * Names, encodes and writes image files, puts images on the clipboard and manages the folder of
 * drag files. Writes encode first and touch the disk afterwards, and failures leave as
 * ExportError. There are two ways to a free name: uniqueURL() reserves one with an empty file that
 * writeImage() later fills, while writeImageToNewFile() picks the name as part of the write. Drag
 * files get a random part in their name, and old ones are swept whenever a new one is prepared.
 */
#include "Storage/ExportManager.h"

#include "Platform/AppPaths.h"
#include "Platform/SafeFileAccess.h"
#include "Platform/Imaging/JpegEncoder.h"
#include "Platform/Imaging/PngEncoder.h"
#include "Storage/ClipboardImageMimeData.h"
#include "Storage/ExportError.h"
#include "Utilities/L10n.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ExportManager {
namespace {

constexpr qint64 dragFileLifetimeSeconds = 86400;
// "name (10000).png" is as far as a folder's names are tried.
constexpr int maximumNameAttempts = 10000;

QString dateText(const QDateTime& moment)
{
    return moment.toString(L10n::tr("yyyy-MM-dd 'at' HH.mm.ss"));
}

QString screenshotWord()
{
    return L10n::tr("Screenshot");
}

// Keeps "this name is in use" apart from "no file can be created here", because uniqueURL() goes
// on to the next name for the first and checks mere existence for the second.
enum class Reservation { reserved, taken, unavailable };

// Creates `path` empty and exclusively; links are never followed (an existing link counts as taken).
Reservation reserve(const QString& path)
{
    // O_EXCL makes the check and the creation one step, so two callers cannot both reserve the
    // same name.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
        // The empty file stays behind as the reservation.
        return Reservation::reserved;
    }
    return errno == EEXIST ? Reservation::taken : Reservation::unavailable;
}

bool pathExists(const QString& path)
{
    struct stat info {};
    // lstat() looks at the link itself, so a link whose target is gone still occupies its name.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Recognises a reservation that was not filled. A link or a file with content does not match, so
// the cleanup in writeImage() leaves those alone.
bool isEmptyRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

}  // namespace

QString generateFilename(const ImageFormat& format, const QDateTime& moment)
{
    return screenshotWord() + QLatin1Char(' ') + dateText(moment) + QLatin1Char('.') + format.fileExtension();
}

QString uniqueURL(const QString& filename, const QString& folder)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A dot at position 0 starts a hidden name, not an extension: ".shot" becomes ".shot (2)",
    // while "a.b.png" becomes "a.b (2).png".
    const int dot = filename.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? filename.mid(dot + 1) : QString();
    const QString stem = dot > 0 ? filename.left(dot) : filename;
    // The first round tries the name as given, so the first numbered candidate is "(2)".
    for (qint64 counter = 1;; ++counter) {
        QString candidateName = filename;
        if (counter > 1) {
            candidateName = stem + QStringLiteral(" (%1)").arg(counter);
            if (!extension.isEmpty())
                candidateName += QLatin1Char('.') + extension;
        }
        const QString candidate = base + candidateName;
        switch (reserve(candidate)) {
        case Reservation::reserved:
            return candidate;
        case Reservation::taken:
            continue;
        case Reservation::unavailable:
            // The folder is missing or closed to us: nothing can be reserved, so answer by existence alone;
            // the write reports the real failure.
            if (!pathExists(candidate))
                return candidate;
            continue;
        }
    }
}

std::optional<QByteArray> encode(const QImage& image, const ImageFormat& format)
{
    if (format.isJPEG())
        return JpegEncoder::encode(image, format.quality());
    return PngEncoder::encode(image);
}

// Encodes at fixed settings, for callers with no ImageFormat; a failure gives nothing instead of
// throwing.
std::optional<QByteArray> imageData(const QImage& image, ImageDataType type)
{
    switch (type) {
    case ImageDataType::png:
        return PngEncoder::encode(image);
    case ImageDataType::jpeg:
        return JpegEncoder::encode(image, 0.75);
    case ImageDataType::tiff: {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        if (image.isNull() || !writer.write(image))
            return std::nullopt;
        return data;
    }
    }
    return std::nullopt;
}

void writeImage(const QImage& image, const QString& path, const ImageFormat& format)
{
    const std::optional<QByteArray> data = encode(image, format);
    if (!data) {
        // A failed encode must not leave the reserved name behind as an empty image. A file that
        // already has content is kept.
        if (isEmptyRegularFile(path))
            QFile::remove(path);
        throw ExportError::writeFailed();
    }
    try {
        SafeFileAccess().write(path, *data);
    } catch (const SafeFileAccess::Failure& failure) {
        if (isEmptyRegularFile(path))
            QFile::remove(path);
        // The system's error number goes along, so a full disk is reported as such.
        throw ExportError::writeFailed(failure.systemError);
    }
}

QString writeImageToNewFile(const QImage& image, const QString& folder, const QString& filename, const ImageFormat& format)
{
    const std::optional<QByteArray> data = encode(image, format);
    if (!data)
        throw ExportError::writeFailed();
    const int dot = filename.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? filename.left(dot) : filename;
    // The extension keeps its dot here, so the name is put together without adding one.
    const QString extension = dot > 0 ? filename.mid(dot) : QString();
    // Names are supplied one attempt at a time: for "shot.png", attempt 1 gives "shot.png" and
    // attempt 3 gives "shot (3).png". Past the limit it gives nothing, which ends the supply of
    // names.
    const SafeFileAccess::NameChoice names = [&](int attempt) -> std::optional<QString> {
        if (attempt > maximumNameAttempts)
            return std::nullopt;
        return attempt == 1 ? filename : stem + QStringLiteral(" (%1)").arg(attempt) + extension;
    };
    try {
        return SafeFileAccess().writeNew(folder, names, *data);
    } catch (const SafeFileAccess::Failure& failure) {
        throw ExportError::writeFailed(failure.systemError);
    }
}

QCoro::Task<bool> copyToClipboard(QImage image, QClipboard* clipboard, BackgroundImageEncoder encoder)
{
    // Offered at once; a paste that comes before the encodings are done waits for them.
    auto* item = new ClipboardImageMimeData(image, encoder.startEncoding(image));
    clipboard->clear();
    // The clipboard takes ownership of the item, so it is not deleted here.
    clipboard->setMimeData(item);
    // Success means that the clipboard is ours or still hands back this very item.
    co_return clipboard->ownsClipboard() || clipboard->mimeData() == item;
}

QString temporaryDragFolder()
{
    const QString base = AppPaths::privateTemporaryDirectory();
    // An empty base is passed on as empty; otherwise the folder would end up directly under the
    // root.
    return base.isEmpty() ? QString() : base + QStringLiteral("/vellumix-drags");
}

QString temporaryDragFilename(const ImageFormat& format, const QDateTime& moment)
{
    // The first eight hex digits of a UUID tell apart drags made within the same second, which the
    // date text alone cannot.
    const QString random = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    return screenshotWord() + QLatin1Char(' ') + dateText(moment) + QLatin1Char(' ') + random + QLatin1Char('.')
        + format.fileExtension();
}

QString prepareTemporaryDragImageURL(const ImageFormat& format)
{
    const QString folder = temporaryDragFolder();
    // No drag file is placed anywhere but in a folder that is confirmed as private.
    if (folder.isEmpty() || !AppPaths::ensurePrivateDirectory(folder))
        throw ExportError::writeFailed();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Files older than a day are removed before the new name is made. Younger ones stay, as a
    // program that received the drag may still be reading them.
    cleanupTemporaryDragFiles(folder, QDateTime::currentDateTime().addSecs(-dragFileLifetimeSeconds));
    return folder + QLatin1Char('/') + temporaryDragFilename(format);
}

void cleanupTemporaryDragFiles(const QString& folder, const QDateTime& cutoff)
{
    const QDir directory(folder);
    const QStringList entries = directory.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    const qint64 cutoffMs = cutoff.toMSecsSinceEpoch();
    for (const QString& name : entries) {
        const QString path = directory.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        // An entry may vanish between the listing and this call, for instance through another
        // sweep; it is skipped.
        if (::lstat(native.constData(), &info) != 0)
            continue;
        // Brought to milliseconds to compare with the cutoff: 5 s and 250000000 ns give 5250. An
        // entry exactly at the cutoff is kept.
        const qint64 modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (modifiedMs >= cutoffMs)
            continue;
        // The mode comes from lstat(), so a link to a folder is not taken for a folder: it is
        // unlinked and its target stays.
        if (S_ISDIR(info.st_mode))
            QDir(path).removeRecursively();  // removes links inside, never their targets
        else
            ::unlink(native.constData());
    }
}

}  // namespace ExportManager

/*
 * Turns the file URI of a portal's answer into a Format_RGB32 image in two steps, each of which
 * can be called alone: the URI is resolved to a local path and its bytes are loaded, then the
 * bytes are decoded. A failure is returned, not thrown, by these functions: the result is empty
 * and a sentence for the person goes into `reason`, which may be null. Nothing is kept between
 * calls.
 */
#include "Platform/Wayland/PortalImageFile.h"

#include "Platform/Imaging/PngDecoder.h"
#include "Platform/PortalScreenshotFile.h"

#include <QUrl>

#include <cstring>

namespace {

constexpr qint64 maximumDecodedBytes = 2LL * 1024 * 1024 * 1024;

// Fills `reason`; converts to the empty answer of either reader.
struct Failed
{
    // Two conversions let one `return failed(...)` serve functions that return an image and
    // functions that return bytes.
    operator QImage() const { return {}; }
    operator QByteArray() const { return {}; }
};

Failed failed(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return {};
}

}  // namespace

namespace PortalImageFile {

QImage read(const QString& uri, QString* reason)
{
    const QByteArray bytes = readBytes(uri, reason);
    // readBytes() has already filled `reason`, with a more exact cause than could be given here.
    if (bytes.isEmpty())
        return {};
    const QImage image = decode(bytes, reason);
    // decode() knows no path, so the sentence it wrote is replaced by one that names the file.
    if (image.isNull())
        return failed(reason, QStringLiteral("the screenshot portal's file %1 holds no image").arg(QUrl(uri).toLocalFile()));
    return image;
}

QByteArray readBytes(const QString& uri, QString* reason)
{
    const std::optional<std::string> localPath = PortalScreenshotFile::localPath(uri.toStdString());
    if (!localPath)
        return failed(reason, QStringLiteral("the screenshot portal answered with no local file (%1)").arg(uri));
    const QString path = QString::fromStdString(*localPath);
    const std::variant<std::string, PortalScreenshotFile::Problem> read = PortalScreenshotFile::read(*localPath);
    if (const auto* bytes = std::get_if<std::string>(&read))
        return QByteArray(bytes->data(), qsizetype(bytes->size()));
    using Kind = PortalScreenshotFile::Problem::Kind;
    const PortalScreenshotFile::Problem& problem = std::get<PortalScreenshotFile::Problem>(read);
    switch (problem.kind) {
    case Kind::cannotOpen:
        return failed(reason, QStringLiteral("the screenshot portal's file %1 cannot be read: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(problem.error))));
    case Kind::notRegular:
        return failed(reason, QStringLiteral("the screenshot portal's file %1 is not a regular file").arg(path));
    case Kind::tooLarge:
        return failed(reason, QStringLiteral("the screenshot portal's file %1 is too large to be a screenshot").arg(path));
    // An empty file leaves the switch and gets the same sentence as a file that does not decode.
    case Kind::empty:
        break;
    }
    return failed(reason, QStringLiteral("the screenshot portal's file %1 holds no image").arg(path));
}

QImage decode(const QByteArray& bytes, QString* reason)
{
    // Portals answer with PNG: read by libpng straight, without asking every image plugin whether it knows the data.
    QImage image = PngDecoder::isPng(bytes) ? PngDecoder::decode(bytes, maximumDecodedBytes).image
                                            : QImage::fromData(bytes);
    if (image.isNull())
        return failed(reason, QStringLiteral("the screenshot portal's file holds no image"));
    if (image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace PortalImageFile

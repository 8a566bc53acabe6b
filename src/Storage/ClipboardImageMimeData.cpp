/*
 * Offers PNG before it exists and waits for the encoder only when a reader asks for the data. The
 * image itself is stored as well, so the base class can answer for other types and for failed
 * encodings.
 */
#include "Storage/ClipboardImageMimeData.h"

namespace {

const QString pngType = QStringLiteral("image/png");
const QString tiffType = QStringLiteral("image/tiff");

}  // namespace

ClipboardImageMimeData::ClipboardImageMimeData(const QImage& image, QFuture<ClipboardImageRepresentations> encodings)
    : m_encodings(std::move(encodings))
{
    setImageData(image);
}

QStringList ClipboardImageMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    // Removed before it is put in front, so the type is listed once even if the base class names
    // it.
    types.removeAll(pngType);
    types.prepend(pngType);
    return types;
}

bool ClipboardImageMimeData::hasFormat(const QString& mimeType) const
{
    return mimeType == pngType || QMimeData::hasFormat(mimeType);
}

std::optional<QByteArray> ClipboardImageMimeData::encoding(const QString& mimeType) const
{
    // A future without a result to give must not be asked for one.
    if (!m_encodings.isValid() || m_encodings.isCanceled())
        return std::nullopt;
    // Waits for the worker, or takes the work over when no worker has picked it up yet.
    const ClipboardImageRepresentations representations = m_encodings.result();
    // Callers pass only the PNG or TIFF type, so anything but PNG means TIFF here.
    return mimeType == pngType ? representations.png : representations.tiff;
}

QVariant ClipboardImageMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType == pngType || mimeType == tiffType) {
        if (const std::optional<QByteArray> data = encoding(mimeType); data && !data->isEmpty())
            return *data;
    }
    return QMimeData::retrieveData(mimeType, type);
}

#pragma once

#include "Storage/ClipboardImageRepresentations.h"

#include <QFuture>
#include <QImage>
#include <QMimeData>

// The clipboard's contents for one image, offered before its encodings exist: the clipboard is taken at once
// while PNG (and TIFF, when the encoder makes it) is still being encoded on a worker thread. A reader that asks
// for an encoding waits for that work (or runs it itself when it has not started yet); when the encoding failed,
// Qt derives the type from the image as it does for any image on the clipboard.
class ClipboardImageMimeData : public QMimeData
{
    Q_OBJECT

public:
    ClipboardImageMimeData(const QImage& image, QFuture<ClipboardImageRepresentations> encodings);

    // "image/png" first, so that readers taking the first image type get the encoder's PNG.
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::optional<QByteArray> encoding(const QString& mimeType) const;

    QFuture<ClipboardImageRepresentations> m_encodings;
};

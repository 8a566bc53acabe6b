#pragma once

#include <QMimeData>

#include <memory>

class ThumbnailDragFileProvider;

// What one drag of a thumbnail offers: the file (text/uri-list, written on first demand and reused) and the image
// itself as PNG. A drop asking for the file after the thumbnail went gets nothing, as for a file not found.
class ThumbnailDragMimeData : public QMimeData
{
    Q_OBJECT

public:
    explicit ThumbnailDragMimeData(std::weak_ptr<ThumbnailDragFileProvider> provider);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::weak_ptr<ThumbnailDragFileProvider> m_provider;
    mutable QByteArray m_png;
};

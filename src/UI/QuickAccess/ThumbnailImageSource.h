#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class CaptureHistoryStore;

// Where one Quick Access thumbnail finds its full screenshot when a button or a drag needs it. Until the
// capture's history item is written, the image is held here; from then on it is read again from the item's file
// at each use, so a thumbnail that stays on screen holds only its display image. A capture that gets no history
// item (history off or paused, or its files could not be written) keeps its image here: it exists nowhere else,
// and the settings say not to keep it on disk. Main thread.
class ThumbnailImageSource
{
public:
    explicit ThumbnailImageSource(QImage image);

    // From now on the image is read from this item of `store`; the copy held here goes.
    void bindToHistoryItem(CaptureHistoryStore& store, const QString& itemID);
    // Whether the full image is in memory (not yet, or never, in the history).
    bool holdsImage() const { return !m_image.isNull(); }

    // The full image; nothing when the item is gone from the history or its files cannot be read.
    QCoro::Task<std::optional<QImage>> image() const;

private:
    QImage m_image;
    QPointer<CaptureHistoryStore> m_store;
    QString m_itemID;
};

#pragma once

#include "Capture/CaptureSession.h"
#include "Storage/BackgroundImageWriter.h"
#include "History/BackgroundImageReader.h"
#include "History/CaptureArtifactDirectory.h"
#include "History/CaptureHistoryIndex.h"
#include "History/HistoryIndexWriter.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class QThreadPool;
class WorkerPools;

// How a CaptureHistoryStore is made beyond its folder; tests inject a clock, a logger and a failing writer.
struct CaptureHistoryStoreOptions
{
    // Seconds since 2001-01-01 00:00:00 UTC.
    using Clock = std::function<double()>;

    int fullResolutionRecentCount = 10;
    BackgroundImageWriter::WriteOperation writeImage = {};  // BackgroundImageWriter::defaultWrite when empty
    Clock clock = {};                               // the system clock when empty
    CaptureArtifactDirectory::Logger logger = {};  // syslog when empty
};

// The owner of one History folder: "index.json", "images/<id>.png" (full resolution) and "thumbnails/<id>.jpg"
// (JPEG 0.7 within 440 x 330), and of the index in memory, newest item first.
//
// Contract:
// - Created with its folder, which it does not touch until load(). load() reads the index, leaves out the items
//   whose image files are all gone, creates the folders and deletes every file the index does not name, unless
//   the index was unreadable or had damaged items (or such an index was kept aside earlier): then no file is
//   deleted, the readable items are kept, and the file is moved aside before the first write replaces it.
//   Application mode loads once this instance alone owns the folder (an instance it replaced has ended and
//   written its last index). Before load() the history is empty and its index is never written.
// - Image files are written by one mutation at a time, in enqueue order, off the main thread; an item enters the
//   index only after both of its files are written. While a mutation waits for its files, every other operation
//   may run; a mutation looks its item up again afterwards and gives up when the history was cleared meanwhile.
// - Recording a session whose id matches an item made less than an hour ago replaces that item's images (the
//   annotated version of a capture) instead of adding one; the new pair replaces the old pair as a whole.
// - Retention (prune) removes eligible items over the count or age limit and keeps full-resolution files for the
//   newest `fullResolutionRecentCount` eligible items only (and only where a thumbnail remains); it always
//   writes the index.
// - Direct calls write the index before they return. An admission (record, addQuickAccessItem) drops
//   full-resolution files and writes the index off the main thread and finishes once the index is on disk; an
//   older index never replaces a newer one.
// - Nothing throws: failures are logged in "Storage" and show as absent results; a capture that could not be
//   written is also announced (recordFailed), for the person to hear of it.
// - indexChanged fires only when the index value changes (and on every clearAll); itemsRemoved fires after
//   removed items have left the index, never with an empty set.
// Main thread only. Mutations and background deletions must finish before the store is destroyed.
class CaptureHistoryStore : public QObject
{
    Q_OBJECT

public:
    using Options = CaptureHistoryStoreOptions;
    using Clock = CaptureHistoryStoreOptions::Clock;

    static constexpr int thumbnailMaxWidth = 440;
    static constexpr int thumbnailMaxHeight = 330;
    static constexpr int defaultFullResolutionRecentCount = 10;
    static constexpr double rewriteWindowSeconds = 3600;
    static inline const QString imagesFolder = QStringLiteral("images");
    static inline const QString thumbnailsFolder = QStringLiteral("thumbnails");

    // Files are written on `pools`' file-writing pool and read on its user-initiated one; the pools outlive the
    // store and are drained by their owner at quit.
    CaptureHistoryStore(const QString& directory, WorkerPools& pools, Options options = {}, QObject* parent = nullptr);
    ~CaptureHistoryStore() override;

    // Reads the folder (see the contract); later calls do nothing. indexChanged fires when items were read.
    void load();
    bool isLoaded() const { return m_loaded; }

    // <data home>/app.vellumix.Vellumix/History.
    static QString defaultDirectory();
    static double currentTime();
    static QImage makeThumbnail(const QImage& image, int maxWidth, int maxHeight);

    const CaptureHistoryIndex& index() const { return m_index; }
    const CaptureArtifactDirectory& storage() const { return m_storage; }
    int fullResolutionRecentCount() const { return m_fullResolutionRecentCount; }

    // The first item with that id.
    std::optional<CaptureHistoryItem> item(const QString& id) const;
    // Flagged items in index order.
    QList<CaptureHistoryItem> quickAccessItems() const;
    // The full image if it exists, else the thumbnail if it exists, else nothing.
    std::optional<QString> filePath(const CaptureHistoryItem& item) const;
    // Full image first, thumbnail second; decoded off the main thread.
    QCoro::Task<std::optional<QImage>> loadImageAsync(CaptureHistoryItem item) const;
    // Thumbnail first, full image second; reduced to fit `fitWithin` when that is valid and the image larger.
    QCoro::Task<std::optional<QImage>> loadThumbnailAsync(CaptureHistoryItem item, QSize fitWithin = {}) const;

    // The capture's item (new, or rewritten within the hour), or nothing when writing failed, the history was
    // cleared meanwhile or retention removed it at once.
    QCoro::Task<std::optional<CaptureHistoryItem>> record(QImage image, std::optional<CaptureSession> session,
                                                          int maxCount, int maxAgeDays);
    // A new item without a session, flagged Quick Access; `annotated` for a picture with a person's drawing on it.
    QCoro::Task<std::optional<CaptureHistoryItem>> addQuickAccessItem(QImage image, int maxCount, int maxAgeDays,
                                                                      bool annotated = false);

    void prune(int maxCount, int maxAgeDays);
    // Removes the item and its files at once. An unknown id changes nothing.
    void deleteItem(const QString& id);
    // Empties the history; running mutations discard their work.
    void clearAll();
    void setPinned(const QString& id, bool pinned);
    std::optional<CaptureHistoryItem> setQuickAccess(const QString& id, bool quickAccess);
    // Exactly the items named become pinned; true when any item changed.
    bool reconcilePinnedIDs(const QSet<QString>& pinnedIDs);

    // Background file deletions still running.
    int pendingFileDeletionCount() const { return m_pendingFileDeletions; }

signals:
    void indexChanged();
    void itemsRemoved(const QSet<QString>& removedItemIDs);
    void fileDeletionsFinished();
    // A capture (new, or its annotated version) could not be written, its files or the index, and why; and a
    // capture that was, index and all. The failure is logged too.
    void recordFailed(const QString& reason);
    void recordWritten();
    void mutationTurnAdvanced();
    // At load: a folder of the history (`path`) is a link or not ours, so the history is not kept this run.
    void folderRefused(const QString& path);

private:
    CaptureHistoryStore(const QString& directory, WorkerPools& pools, bool injectedWriter, Options options,
                        QObject* parent);
    template <class T>
    QCoro::Task<T> enqueueImageMutation(std::function<QCoro::Task<T>()> mutation);
    QCoro::Task<std::optional<CaptureHistoryItem>> performRecord(QImage image, std::optional<CaptureSession> session,
                                                                 int maxCount, int maxAgeDays, bool quickAccess,
                                                                 bool annotated);
    QCoro::Task<std::optional<CaptureHistoryItem>> rewriteItem(QImage image, QString id, int maxCount, int maxAgeDays);
    QCoro::Task<std::optional<CaptureHistoryItem>> addItem(QImage image, std::optional<CaptureSession> session,
                                                           int maxCount, int maxAgeDays, bool quickAccess,
                                                           bool annotated);
    QCoro::Task<> writeImageFiles(QImage image, QString fullResolutionPath, QString thumbnailPath);
    static QCoro::Task<> deleteFilesInBackground(QPointer<CaptureHistoryStore> store, QThreadPool& pool,
                                                 CaptureArtifactDirectory storage,
                                                 QSet<QString> ids);

    QString imagePath(const QString& filename) const;
    QString thumbnailPath(const QString& id) const;
    void collectGarbage();
    void evictByRetention(int maxCount, int maxAgeDays);
    QCoro::Task<QString> pruneAndPersistInBackground(int maxCount, int maxAgeDays);
    void reportIndexWrite(const QString& error);
    void pruneFullResolutionImages();
    static void removeFullResolutionImages(const CaptureArtifactDirectory& storage,
                                           const QList<CaptureHistoryItem>& candidates);
    void deleteImageFilesInBackground(const QSet<QString>& ids);
    void notifyItemsRemoved(const QSet<QString>& ids);
    void removeItemFiles(const QString& id);
    void persist();
    // True, after logging, while nothing was loaded: an index written then would replace the one on disk.
    bool refuseWriteBeforeLoad() const;
    void keepUnreadableIndexAside();
    // `items` without those whose full image and thumbnail are both gone.
    QList<CaptureHistoryItem> itemsWithAnImage(QList<CaptureHistoryItem> items) const;
    void replaceItems(QList<CaptureHistoryItem> items);
    qsizetype position(const QString& id) const;

    CaptureArtifactDirectory m_storage;
    HistoryIndexWriter m_indexWriter;
    int m_fullResolutionRecentCount;
    QThreadPool* m_fileWriting;
    BackgroundImageWriter m_imageWriter;
    BackgroundImageReader m_imageReader;
    Clock m_clock;
    quint64 m_nextMutationTurn = 0;
    quint64 m_servingMutationTurn = 0;
    int m_pendingFileDeletions = 0;
    quint64 m_clearGeneration = 0;
    bool m_loaded = false;
    bool m_unreadableIndexOnDisk = false;
    QString m_refusedFolder;
    CaptureHistoryIndex m_index;
};

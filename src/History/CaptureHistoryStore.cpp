/*
 * Keeps the list of history items in memory and matches it with image files, thumbnails and an
 * index on disk. load() must come first, because index writes are refused until it has run. New
 * captures pass one at a time through a chain of turns: performRecord chooses between a new item
 * and a rewrite, the files are written on a worker, then the list changes, retention runs and the
 * index is saved. Deleting, clearing and flag changes do not wait for a turn, so the coroutines
 * check again after each wait whether the store, the item and the clear generation are still the
 * same.
 */
#include "History/CaptureHistoryStore.h"

#include "History/HistoryRetention.h"
#include "History/StorageFolderError.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/LocalizedError.h"
#include "Utilities/ReferenceDate.h"
#include "Utilities/WorkerPools.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>

namespace {

// Needs a non-null pointer, since rethrowing a null one is undefined. Handlers are tried in order,
// so the one with the text meant for people stands before the general one.
QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LocalizedError& localized) {
        return localized.errorDescription();
    } catch (const std::exception& exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Owner read and write only, mode 0600 on Unix.
void makePrivate(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// Whether a writer was injected is noted here, because the delegated constructor moves
// options.writeImage away before its body could ask.
CaptureHistoryStore::CaptureHistoryStore(const QString& directory, WorkerPools& pools, Options options, QObject* parent)
    : CaptureHistoryStore(directory, pools, bool(options.writeImage), options, parent)
{
}

CaptureHistoryStore::CaptureHistoryStore(const QString& directory, WorkerPools& pools, bool injectedWriter,
                                         Options options, QObject* parent)
    : QObject(parent)
    , m_storage(directory, {imagesFolder, thumbnailsFolder}, std::move(options.logger))
    , m_indexWriter(m_storage, pools.fileWriting())
    , m_fullResolutionRecentCount(std::max(0, options.fullResolutionRecentCount))
    , m_fileWriting(&pools.fileWriting())
    , m_imageWriter(pools.fileWriting(), std::move(options.writeImage))
    , m_imageReader(pools.userInitiated())
    , m_clock(options.clock ? std::move(options.clock) : Clock(&CaptureHistoryStore::currentTime))
{
    // The lambda holds its own copy of the storage, so a write running on a worker does not reach
    // into the store.
    if (!injectedWriter) {
        // Written inside the checked folders, private like them.
        m_imageWriter.writeOperation = [storage = m_storage](const QImage& image, const QString& path,
                                                             const ImageFormat& format) {
            storage.writeImage(image, path, format);
        };
        return;
    }
    // Copied out before the member is replaced: a wrapper that called the member itself would call
    // itself without end. If the write throws, the permissions step is skipped and the error goes
    // on to the caller.
    const BackgroundImageWriter::WriteOperation write = m_imageWriter.writeOperation;
    m_imageWriter.writeOperation = [write](const QImage& image, const QString& path, const ImageFormat& format) {
        write(image, path, format);
        makePrivate(path);
    };
}

void CaptureHistoryStore::load()
{
    if (m_loaded)
        return;
    // Set before the folder check, so a refused folder also counts as loaded and a second call
    // does not repeat the signal. Later writes are then held back by m_refusedFolder.
    m_loaded = true;
    // A link or a foreign folder in our place: nothing is read, written or deleted there this run.
    m_refusedFolder = m_storage.folderRefusal();
    if (!m_refusedFolder.isEmpty()) {
        m_storage.log(QStringLiteral("history not used at %1: %2").arg(m_storage.root(),
                                                                       StorageFolderError::describe(m_refusedFolder)));
        emit folderRefused(m_refusedFolder);
        return;
    }
    m_storage.removeStaleTemporaries();
    auto loaded = m_storage.loadIndex(CaptureHistoryIndex {});
    // Damaged entries are left out of the index in memory; the file keeps them until it is moved aside.
    m_unreadableIndexOnDisk = loaded.parseFailed || loaded.skippedEntries > 0;
    // Entries dropped here vanish from memory only; load() writes no index, so the file keeps them
    // until the next change is saved.
    replaceItems(itemsWithAnImage(std::move(loaded.index.items)));
    m_storage.ensureDirectories();
    // Garbage collection deletes files the list does not name. With entries left out, the list is
    // incomplete, and their pictures would be deleted although the old index still refers to them.
    // The check below covers later runs, when that index has been moved aside.
    if (m_unreadableIndexOnDisk)
        return;
    if (m_storage.hasUnreadableIndexAside()) {
        m_storage.log(QStringLiteral("GC skipped at %1: an unreadable index is kept beside it").arg(m_storage.root()));
        return;
    }
    collectGarbage();
}

QList<CaptureHistoryItem> CaptureHistoryStore::itemsWithAnImage(QList<CaptureHistoryItem> items) const
{
    // An item with neither file can never be shown, and kept it would count against the limit in place of a
    // capture that still has its pictures.
    const CheckedFolder images = m_storage.folder(imagesFolder);
    const CheckedFolder thumbnails = m_storage.folder(thumbnailsFolder);
    // A missing folder is a clear answer, since it holds no files. A folder that is neither valid
    // nor missing tells nothing, and must not cost items their place in the list.
    const auto listable = [](const CheckedFolder& folder) { return folder.isValid() || folder.isMissing(); };
    if (!listable(images) || !listable(thumbnails))
        return items;  // nothing can be told about the files: every item stays
    const qsizetype before = items.size();
    items.removeIf([&](const CaptureHistoryItem& candidate) {
        // Either file is enough to keep an item, so one whose full image was dropped by retention
        // stays through its thumbnail.
        return !images.hasFile(candidate.imageFilename) && !thumbnails.hasFile(candidate.thumbnailFilename());
    });
    if (items.size() < before)
        m_storage.log(QStringLiteral("%1 history items without image files left out at %2")
                          .arg(before - items.size())
                          .arg(m_storage.root()));
    return items;
}

CaptureHistoryStore::~CaptureHistoryStore() = default;

QString CaptureHistoryStore::defaultDirectory()
{
    return CaptureArtifactDirectory::applicationSupportRoot(QStringLiteral("History"));
}

// Counts from the same reference as createdAt. An injected clock must do so too, because ages are
// found by subtracting the two.
double CaptureHistoryStore::currentTime()
{
    return ReferenceDate::secondsSinceReference(QDateTime::currentDateTimeUtc());
}

// Scales by the tighter of the two limits and never enlarges. With limits 440 x 330, an 880 x 440
// image has ratios 0.5 and 0.75 and becomes 440 x 220. A 3520 x 6 strip scales by 0.125 to a
// height of 0.75, which is floored to 0 and raised to 1. A null image does not divide by zero and
// comes back null.
QImage CaptureHistoryStore::makeThumbnail(const QImage& image, int maxWidth, int maxHeight)
{
    const double width = image.width();
    const double height = image.height();
    const double scale = std::min({double(maxWidth) / std::max(width, 1.0), double(maxHeight) / std::max(height, 1.0), 1.0});
    const int targetWidth = std::max(1, int(std::floor(scale * width)));
    const int targetHeight = std::max(1, int(std::floor(scale * height)));
    if (targetWidth == image.width() && targetHeight == image.height())
        return image;
    QImage scaled = image.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If scaling fails, the full-size image serves as the thumbnail instead of a null one.
    return scaled.isNull() ? image : scaled;
}

QString CaptureHistoryStore::imagePath(const QString& filename) const
{
    return m_storage.filePath(imagesFolder, filename).value_or(QString());
}

QString CaptureHistoryStore::thumbnailPath(const QString& id) const
{
    return m_storage.filePath(thumbnailsFolder, id + QStringLiteral(".jpg")).value_or(QString());
}

std::optional<CaptureHistoryItem> CaptureHistoryStore::item(const QString& id) const
{
    const qsizetype at = position(id);
    if (at < 0)
        return std::nullopt;
    return m_index.items[at];
}

// Gives -1 for an unknown id. The position holds only until the list changes, so look it up again
// after a co_await.
qsizetype CaptureHistoryStore::position(const QString& id) const
{
    for (qsizetype i = 0; i < m_index.items.size(); ++i) {
        if (m_index.items[i].id == id)
            return i;
    }
    return -1;
}

QList<CaptureHistoryItem> CaptureHistoryStore::quickAccessItems() const
{
    QList<CaptureHistoryItem> flagged;
    for (const CaptureHistoryItem& candidate : m_index.items) {
        if (candidate.isQuickAccess)
            flagged.append(candidate);
    }
    return flagged;
}

// Prefers the full image and falls back to the thumbnail; nullopt means the item has neither file.
std::optional<QString> CaptureHistoryStore::filePath(const CaptureHistoryItem& item) const
{
    if (m_storage.hasFile(imagesFolder, item.imageFilename))
        return imagePath(item.imageFilename);
    if (m_storage.hasFile(thumbnailsFolder, item.thumbnailFilename()))
        return thumbnailPath(item.id);
    return std::nullopt;
}

// Tries the full image first, then the thumbnail. The item is taken by value, so it lives in the
// coroutine's frame while the decode runs, even if the list changes meanwhile.
QCoro::Task<std::optional<QImage>> CaptureHistoryStore::loadImageAsync(CaptureHistoryItem item) const
{
    const QList<BackgroundImageReader::Source> sources {m_storage.imageSource(imagePath(item.imageFilename)),
                                                       m_storage.imageSource(thumbnailPath(item.id))};
    co_return co_await m_imageReader.decodeFirstOf(sources);
}

// The reverse order of loadImageAsync: the small file first, and the full image only as a
// substitute, decoded to fit within the given size.
QCoro::Task<std::optional<QImage>> CaptureHistoryStore::loadThumbnailAsync(CaptureHistoryItem item, QSize fitWithin) const
{
    const QList<BackgroundImageReader::Source> sources {m_storage.imageSource(thumbnailPath(item.id)),
                                                       m_storage.imageSource(imagePath(item.imageFilename))};
    co_return co_await m_imageReader.decodeFirstOf(sources, fitWithin);
}

// ---- The image-mutation chain ----

template <class T>
QCoro::Task<T> CaptureHistoryStore::enqueueImageMutation(std::function<QCoro::Task<T>()> mutation)
{
    // QCoro tasks start at once, so turns are handed out in the order of the calls. The signal
    // wakes all waiters, hence the loop: when turn 4 ends, turns 5 and 6 both wake, 5 goes on and
    // 6 waits again.
    const quint64 turn = m_nextMutationTurn++;
    while (m_servingMutationTurn != turn)
        co_await qCoro(this, &CaptureHistoryStore::mutationTurnAdvanced);
    // Passes the turn on however the mutation ends, by return or by exception; otherwise later
    // mutations would wait forever. The QPointer covers a store destroyed while its mutation ran.
    struct TurnEnd {
        QPointer<CaptureHistoryStore> store;
        ~TurnEnd()
        {
            if (!store)
                return;
            // Must come before the signal: the waiters compare this counter as they wake, and
            // would go back to waiting on the old value.
            ++store->m_servingMutationTurn;
            emit store->mutationTurnAdvanced();
        }
    } turnEnd {this};
    // Declared after turnEnd and so destroyed before it: this mutation's frame is gone by the time
    // the next turn starts.
    QCoro::Task<T> running = mutation();
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<CaptureHistoryItem>> CaptureHistoryStore::record(
    QImage image, std::optional<CaptureSession> session, int maxCount, int maxAgeDays)
{
    // Copies the arguments and defers performRecord until the turn comes, so the choice between
    // adding and rewriting sees the results of earlier mutations.
    std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()> mutation = [=, this]() {
        return performRecord(image, session, maxCount, maxAgeDays, false, false);
    };
    co_return co_await enqueueImageMutation(std::move(mutation));
}

QCoro::Task<std::optional<CaptureHistoryItem>> CaptureHistoryStore::addQuickAccessItem(QImage image, int maxCount,
                                                                                       int maxAgeDays, bool annotated)
{
    // Without a session performRecord finds no match, so this path makes a new item each time.
    std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()> mutation = [=, this]() {
        return performRecord(image, std::nullopt, maxCount, maxAgeDays, true, annotated);
    };
    co_return co_await enqueueImageMutation(std::move(mutation));
}

QCoro::Task<std::optional<CaptureHistoryItem>> CaptureHistoryStore::performRecord(
    QImage image, std::optional<CaptureSession> session, int maxCount, int maxAgeDays, bool quickAccess, bool annotated)
{
    // A session's later image replaces its item only while the item is younger than
    // rewriteWindowSeconds; at exactly that age a new item is added. `quickAccess` and `annotated`
    // matter only for a new item.
    const double now = m_clock();
    if (session) {
        for (const CaptureHistoryItem& candidate : m_index.items) {
            // An item dated in the future counts as recent.
            if (candidate.captureID == session->id && now - candidate.createdAt < rewriteWindowSeconds) {
                // The id is copied into the callee, because the list may change during the wait.
                // Leaving the loop right here matters for the same reason: going on would use
                // iterators into a changed list.
                co_return co_await rewriteItem(image, candidate.id, maxCount, maxAgeDays);
            }
        }
    }
    co_return co_await addItem(image, session, maxCount, maxAgeDays, quickAccess, annotated);
}

QCoro::Task<> CaptureHistoryStore::writeImageFiles(QImage image, QString fullResolutionPath, QString thumbnailPath)
{
    // Captures nothing and calls a static method, so it does not depend on the store when the
    // writer runs it.
    BackgroundImageWriter::MakeThumbnail thumbnail = [](const QImage& source) {
        return makeThumbnail(source, thumbnailMaxWidth, thumbnailMaxHeight);
    };
    co_await m_imageWriter.writeHistoryImages(image, fullResolutionPath, thumbnailPath, thumbnail);
}

QCoro::Task<std::optional<CaptureHistoryItem>> CaptureHistoryStore::addItem(
    QImage image, std::optional<CaptureSession> session, int maxCount, int maxAgeDays, bool quickAccess, bool annotated)
{
    if (!m_refusedFolder.isEmpty()) {
        // The person was told at start; the capture stays a thumbnail of its own.
        m_storage.log(QStringLiteral("history item not added at %1: the folder is not used").arg(m_storage.root()));
        co_return std::nullopt;
    }
    // Repeated here because the folders may have been removed since load().
    m_storage.ensureDirectories();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // clearAll() raises this number. A different value after the write means the person cleared
    // the history meanwhile, and the new item must not appear in it.
    const quint64 generation = m_clearGeneration;
    const QPointer<CaptureHistoryStore> self(this);
    std::exception_ptr failure;
    try {
        co_await writeImageFiles(image, imagePath(id + QStringLiteral(".png")), thumbnailPath(id));
    } catch (...) {
        // Kept instead of handled here, since the handling uses members and must wait until the
        // store is known to be alive.
        failure = std::current_exception();
    }
    // Gone with its owner while the files were written: the next start-up collects files the index never named.
    if (!self)
        co_return std::nullopt;
    if (failure || generation != m_clearGeneration) {
        // Removes both files, as one may have been written before the other failed. After a clear
        // this is the only removal, because clearAll() knew just the listed ids. A clear ends
        // quietly, without recordFailed.
        removeItemFiles(id);
        if (failure) {
            m_storage.log(QStringLiteral("history item not added at %1: %2").arg(m_storage.root(), describe(failure)));
            emit recordFailed(describe(failure));
        }
        co_return std::nullopt;
    }

    CaptureHistoryItem added;
    added.id = id;
    added.captureID = session ? std::optional<QString>(session->id) : std::nullopt;
    added.createdAt = m_clock();
    added.imageFilename = id + QStringLiteral(".png");
    added.pixelWidth = image.width();
    added.pixelHeight = image.height();
    added.sourceMode = session ? std::optional<QString>(session->mode.rawValue()) : std::nullopt;
    added.isAnnotated = annotated;
    added.isQuickAccess = quickAccess;
    // Changed as a copy, so replaceItems can compare it with the old list and emit indexChanged.
    // Prepending keeps the newest item first.
    QList<CaptureHistoryItem> items = m_index.items;
    items.prepend(added);
    replaceItems(std::move(items));
    const QString indexError = co_await pruneAndPersistInBackground(maxCount, maxAgeDays);
    if (!self)
        co_return std::nullopt;
    reportIndexWrite(indexError);
    // Looked up again instead of returning `added`: retention or a deletion may have taken the
    // item during the wait, which gives nullopt, and a flag set meanwhile is included.
    co_return item(id);
}

// Replaces the pictures of a listed item while its id, creation time, session and flags other than
// isAnnotated stay. A rewrite therefore does not move the item up the list or make it younger.
QCoro::Task<std::optional<CaptureHistoryItem>> CaptureHistoryStore::rewriteItem(QImage image, QString id, int maxCount, int maxAgeDays)
{
    m_storage.ensureDirectories();
    const quint64 generation = m_clearGeneration;
    const QString finalImage = imagePath(id + QStringLiteral(".png"));
    const QString finalThumbnail = thumbnailPath(id);
    // The new pair goes beside the old one first, so a failure leaves the old pair whole. The names are not in
    // the index, so a crash leaves only files that the next start-up collects.
    const QString pendingImage = imagePath(id + QStringLiteral(".pending.png"));
    // thumbnailPath adds ".jpg", which gives "<id>.pending.jpg", the name that discardPending and
    // the rename below use.
    const QString pendingThumbnail = thumbnailPath(id + QStringLiteral(".pending"));
    const QPointer<CaptureHistoryStore> self(this);
    std::exception_ptr failure;
    try {
        co_await writeImageFiles(image, pendingImage, pendingThumbnail);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    const auto discardPending = [&] {
        m_storage.removeFile(id + QStringLiteral(".pending.png"), imagesFolder);
        m_storage.removeFile(id + QStringLiteral(".pending.jpg"), thumbnailsFolder);
    };
    if (failure) {
        discardPending();
        m_storage.log(QStringLiteral("history item %1 not replaced at %2: %3").arg(id, m_storage.root(), describe(failure)));
        emit recordFailed(describe(failure));
        co_return std::nullopt;
    }
    // The item was cleared or deleted while the new pair was being written. Renaming now would
    // bring back files that no item names.
    if (generation != m_clearGeneration || position(id) < 0) {
        discardPending();
        removeItemFiles(id);
        co_return std::nullopt;
    }
    // renameFile gives 0 on success, otherwise an error number. The full image goes first, so a
    // failure at this point still leaves the old pair and the item's old size in agreement.
    if (const int renameError = m_storage.renameFile(imagesFolder, id + QStringLiteral(".pending.png"), id + QStringLiteral(".png"))) {
        const QString reason = QString::fromLocal8Bit(std::strerror(renameError));
        discardPending();
        m_storage.log(QStringLiteral("history item %1 not replaced at %2: rename failed").arg(id, finalImage));
        emit recordFailed(reason);
        co_return std::nullopt;
    }
    // The full image is the new one from here on, so the item must describe it even if the thumbnail lags.
    if (m_storage.renameFile(thumbnailsFolder, id + QStringLiteral(".pending.jpg"), id + QStringLiteral(".jpg")) != 0) {
        // The old thumbnail stays in place and the rewrite goes on.
        discardPending();
        m_storage.log(QStringLiteral("history thumbnail %1 not replaced at %2: rename failed").arg(id, finalThumbnail));
    }

    QList<CaptureHistoryItem> items = m_index.items;
    // The position is valid: nothing has been awaited since the check that the item is still
    // listed.
    CaptureHistoryItem& rewritten = items[position(id)];
    rewritten.pixelWidth = image.width();
    rewritten.pixelHeight = image.height();
    rewritten.isAnnotated = true;
    replaceItems(std::move(items));
    const QString indexError = co_await pruneAndPersistInBackground(maxCount, maxAgeDays);
    if (!self)
        co_return std::nullopt;
    reportIndexWrite(indexError);
    co_return item(id);
}

// ---- Retention, removal and flags ----

void CaptureHistoryStore::replaceItems(QList<CaptureHistoryItem> items)
{
    // An unchanged list emits nothing. Receivers of the signal already see the new list, but the
    // index on disk may still be the old one.
    if (items == m_index.items)
        return;
    m_index.items = std::move(items);
    emit indexChanged();
}

void CaptureHistoryStore::keepUnreadableIndexAside()
{
    // The first write of a run that could not read the index would destroy the only record of the old items.
    if (m_unreadableIndexOnDisk) {
        m_storage.moveUnreadableIndexAside();
        // Cleared so that the next write does not move the fresh, readable index aside as well.
        m_unreadableIndexOnDisk = false;
    }
}

// True means the caller must not write. Before load() the list is empty, and saving it would
// replace the record of existing items.
bool CaptureHistoryStore::refuseWriteBeforeLoad() const
{
    if (!m_loaded)
        m_storage.log(QStringLiteral("index not written at %1: the history was not loaded yet").arg(m_storage.root()));
    else if (!m_refusedFolder.isEmpty())
        m_storage.log(QStringLiteral("index not written at %1: the folder is not used").arg(m_storage.root()));
    return !m_loaded || !m_refusedFolder.isEmpty();
}

// Writes on the calling thread, unlike pruneAndPersistInBackground. The old index has to be moved
// aside before the new one takes its name.
void CaptureHistoryStore::persist()
{
    if (refuseWriteBeforeLoad())
        return;
    keepUnreadableIndexAside();
    m_indexWriter.writeNow(m_index);
}

void CaptureHistoryStore::collectGarbage()
{
    // Files missing from these sets are up for removal, including those of a capture still being
    // written. Run this only with a completely read index and no mutation under way, as load()
    // does.
    std::set<QString> images;
    std::set<QString> thumbnails;
    for (const CaptureHistoryItem& kept : m_index.items) {
        images.insert(kept.imageFilename);
        thumbnails.insert(kept.thumbnailFilename());
    }
    m_storage.collectGarbage(imagesFolder, images);
    m_storage.collectGarbage(thumbnailsFolder, thumbnails);
}

void CaptureHistoryStore::prune(int maxCount, int maxAgeDays)
{
    // Eviction goes first, so the full-image limit is worked out on the items that remain.
    evictByRetention(maxCount, maxAgeDays);
    pruneFullResolutionImages();
    persist();
}

// Gives an empty text on success, otherwise the reason. The list is cut down before the first
// wait, and the candidates are fixed at that moment; the disk work gets its own copies and needs
// no access to the store.
QCoro::Task<QString> CaptureHistoryStore::pruneAndPersistInBackground(int maxCount, int maxAgeDays)
{
    evictByRetention(maxCount, maxAgeDays);
    // Both steps wait on the disk (a file check per older item, the index's flush), which an admission must not
    // do on the GUI thread. Until the full images are gone the index names them; reads fall back either way.
    std::function<void()> dropFullResolution =
        [storage = m_storage,
         candidates = HistoryRetention::fullResolutionItemsToEvict(m_index.items, m_fullResolutionRecentCount)]() {
            removeFullResolutionImages(storage, candidates);
        };
    if (refuseWriteBeforeLoad())
        co_return QStringLiteral("the history was not loaded yet");
    keepUnreadableIndexAside();
    co_return co_await m_indexWriter.writeInBackground(m_index, std::move(dropFullResolution));
}

// Follows an item that is already in the list. On failure addItem and rewriteItem still return
// that item, and recordFailed tells that it was not saved.
void CaptureHistoryStore::reportIndexWrite(const QString& error)
{
    // Kept in memory, the item would be gone at the next launch.
    if (error.isEmpty())
        emit recordWritten();
    else
        emit recordFailed(error);
}

void CaptureHistoryStore::evictByRetention(int maxCount, int maxAgeDays)
{
    // Computed as double: 7 days give 604800 seconds, and 24856 days or more would overflow a
    // 32-bit int.
    const double maxAge = double(maxAgeDays) * 24 * 60 * 60;
    const QList<CaptureHistoryItem> evicted = HistoryRetention::itemsToEvict(m_index.items, maxCount, maxAge, m_clock());
    if (evicted.isEmpty())
        return;
    QSet<QString> ids;
    for (const CaptureHistoryItem& gone : evicted)
        ids.insert(gone.id);
    QList<CaptureHistoryItem> remaining;
    for (const CaptureHistoryItem& kept : m_index.items) {
        if (!ids.contains(kept.id))
            remaining.append(kept);
    }
    // The list shrinks before the files go and before itemsRemoved is sent, so receivers no longer
    // find the evicted items in the store.
    replaceItems(std::move(remaining));
    deleteImageFilesInBackground(ids);
    notifyItemsRemoved(ids);
}

void CaptureHistoryStore::pruneFullResolutionImages()
{
    removeFullResolutionImages(m_storage,
                               HistoryRetention::fullResolutionItemsToEvict(m_index.items, m_fullResolutionRecentCount));
}

// Static and given the storage, so it can run on a worker as well as directly. The items stay
// listed and are shown from their thumbnails afterwards.
void CaptureHistoryStore::removeFullResolutionImages(const CaptureArtifactDirectory& storage,
                                                     const QList<CaptureHistoryItem>& candidates)
{
    for (const CaptureHistoryItem& candidate : candidates) {
        // Never take an item's last image.
        if (storage.hasFile(thumbnailsFolder, candidate.thumbnailFilename()))
            storage.removeFile(candidate.imageFilename, imagesFolder);
    }
}

void CaptureHistoryStore::removeItemFiles(const QString& id)
{
    m_storage.removeFile(id + QStringLiteral(".png"), imagesFolder);
    m_storage.removeFile(id + QStringLiteral(".jpg"), thumbnailsFolder);
}

void CaptureHistoryStore::deleteItem(const QString& id)
{
    const qsizetype at = position(id);
    if (at < 0)
        return;
    // Files first, then the index: if the program ends in between, the next load() leaves the item
    // out because it has no pictures.
    removeItemFiles(id);
    QList<CaptureHistoryItem> items = m_index.items;
    items.removeAt(at);
    replaceItems(std::move(items));
    persist();
    notifyItemsRemoved({id});
}

void CaptureHistoryStore::clearAll()
{
    // Raised before anything else so that an add or rewrite waiting for its files drops its result
    // when it resumes.
    ++m_clearGeneration;
    QSet<QString> ids;
    for (const CaptureHistoryItem& gone : m_index.items)
        ids.insert(gone.id);
    // Cleared directly instead of through replaceItems, so indexChanged is sent even when the list
    // was already empty.
    m_index.items.clear();
    emit indexChanged();
    persist();
    deleteImageFilesInBackground(ids);
    notifyItemsRemoved(ids);
}

void CaptureHistoryStore::deleteImageFilesInBackground(const QSet<QString>& ids)
{
    if (ids.isEmpty())
        return;
    // Counts batches, not files, and is raised before the work starts.
    ++m_pendingFileDeletions;
    deleteFilesInBackground(QPointer<CaptureHistoryStore>(this), *m_fileWriting, m_storage, ids);
}

// Static, with its values copied into the frame, so the deletion finishes even if the store is
// destroyed. The pool is a reference and must outlive the work.
QCoro::Task<> CaptureHistoryStore::deleteFilesInBackground(QPointer<CaptureHistoryStore> store, QThreadPool& pool,
                                                         CaptureArtifactDirectory storage, QSet<QString> ids)
{
    std::function<void()> work = [storage, ids]() {
        for (const QString& id : ids) {
            storage.removeFile(id + QStringLiteral(".png"), imagesFolder);
            storage.removeFile(id + QStringLiteral(".jpg"), thumbnailsFolder);
        }
    };
    co_await DetachedTask::run<void>(pool, std::move(work));
    // The count drops only while the store exists. Two overlapping batches take it from 2 to 1 to
    // 0, so the signal comes once, after the last of them.
    if (store && --store->m_pendingFileDeletions == 0)
        emit store->fileDeletionsFinished();
}

void CaptureHistoryStore::notifyItemsRemoved(const QSet<QString>& ids)
{
    if (!ids.isEmpty())
        emit itemsRemoved(ids);
}

void CaptureHistoryStore::setPinned(const QString& id, bool pinned)
{
    const qsizetype at = position(id);
    if (at < 0 || m_index.items[at].isPinned == pinned)
        return;
    QList<CaptureHistoryItem> items = m_index.items;
    items[at].isPinned = pinned;
    replaceItems(std::move(items));
    // A changed flag has the choice of full images to drop made again. The count and age limits
    // are not applied here, so the item itself stays listed.
    pruneFullResolutionImages();
    persist();
}

// nullopt means the id is unknown. A flag that already has the wanted value costs no write, and
// the item is returned all the same.
std::optional<CaptureHistoryItem> CaptureHistoryStore::setQuickAccess(const QString& id, bool quickAccess)
{
    const qsizetype at = position(id);
    if (at < 0)
        return std::nullopt;
    if (m_index.items[at].isQuickAccess != quickAccess) {
        QList<CaptureHistoryItem> items = m_index.items;
        items[at].isQuickAccess = quickAccess;
        replaceItems(std::move(items));
        pruneFullResolutionImages();
        persist();
    }
    return m_index.items[at];
}

// Sets the flags in both directions: with A and B flagged and {B, C} given, A is cleared, B stays
// and C is set if it is listed. Ids not in the history are ignored. All changes share one signal
// and one index write, and the result tells whether there were any.
bool CaptureHistoryStore::reconcilePinnedIDs(const QSet<QString>& pinnedIDs)
{
    QList<CaptureHistoryItem> items = m_index.items;
    bool changed = false;
    for (CaptureHistoryItem& candidate : items) {
        const bool wanted = pinnedIDs.contains(candidate.id);
        if (candidate.isPinned != wanted) {
            candidate.isPinned = wanted;
            changed = true;
        }
    }
    if (!changed)
        return false;
    replaceItems(std::move(items));
    pruneFullResolutionImages();
    persist();
    return true;
}

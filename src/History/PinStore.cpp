/*
 * Keeps open and recently closed pins in one index in memory and mirrors it to disk beside one PNG
 * per pin. load() must come first, since writeIndex() refuses to replace an index that was not
 * read. Each index write goes through writeIndex(), which leaves out pins whose image is still
 * being written. Frame updates only start the flush timer, while adding, closing, forgetting and
 * restoring write at once. A folder refused at load turns index writes into no-ops, and pins then
 * live in memory only.
 */
#include "History/PinStore.h"

#include "History/PinPlacement.h"
#include "History/PinStoreError.h"
#include "History/StorageFolderError.h"

#include "Storage/ImageFormat.h"
#include "Utilities/CancellationError.h"
#include "Utilities/ErrorDescription.h"
#include "Utilities/WorkerPools.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

#include <set>

namespace {

void makePinFilePrivate(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// Whether a writer was injected is noted here because the private constructor moves
// options.writeImage away.
PinStore::PinStore(const QString& directory, WorkerPools& pools, Options options, QObject* parent)
    : PinStore(directory, pools, bool(options.writeImage), options, parent)
{
}

PinStore::PinStore(const QString& directory, WorkerPools& pools, bool injectedWriter, Options options, QObject* parent)
    : QObject(parent)
    , m_storage(directory, {imagesFolder}, std::move(options.logger))
    , m_imageWriter(pools.fileWriting(), std::move(options.writeImage))
    , m_imageReader(pools.userInitiated())
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(options.flushDelayMilliseconds);
    connect(&m_flushTimer, &QTimer::timeout, this, &PinStore::persist);
    // The lambda holds its own copy of the storage, not `this`, so a write still running on a
    // worker does not depend on the store's lifetime.
    if (!injectedWriter) {
        // Written inside the checked folders, private like them.
        m_imageWriter.writeOperation = [storage = m_storage](const QImage& image, const QString& path,
                                                             const ImageFormat& format) {
            storage.writeImage(image, path, format);
        };
        return;
    }
    // Pin images are private like their folder.
    const BackgroundImageWriter::WriteOperation write = m_imageWriter.writeOperation;
    // Wraps a copy of the injected writer; calling m_imageWriter.writeOperation from inside would
    // recurse. When the write throws, the permissions step is skipped and the error reaches the
    // caller.
    m_imageWriter.writeOperation = [write](const QImage& image, const QString& path, const ImageFormat& format) {
        write(image, path, format);
        makePinFilePrivate(path);
    };
}

void PinStore::load(const QRectF& primaryScreenFrame)
{
    if (m_loaded)
        return;
    // Set before the work below, because the migration calls writeIndex(), which refuses while
    // this is false.
    m_loaded = true;
    // A link or a foreign folder in our place: nothing is read, written or deleted there this run.
    m_refusedFolder = m_storage.folderRefusal();
    if (!m_refusedFolder.isEmpty()) {
        m_storage.log(QStringLiteral("pins not kept at %1: %2").arg(m_storage.root(),
                                                                   StorageFolderError::describe(m_refusedFolder)));
        emit folderRefused(m_refusedFolder);
        return;
    }
    m_storage.removeStaleTemporaries();
    auto loaded = m_storage.loadIndex(PinStoreIndex {});
    m_index = std::move(loaded.index);
    // Damaged pins are left out of the index in memory; the file keeps them until it is moved aside.
    m_unreadableIndexOnDisk = loaded.parseFailed || loaded.skippedEntries > 0;
    m_storage.ensureDirectories();
    // An index that failed to parse has nothing to convert, and writing here would move the
    // unreadable file aside already at load.
    if (!loaded.parseFailed && m_index.version < PinStoreIndex::topLeftVersion) {
        m_index = m_index.migratedToTopLeft(primaryScreenFrame);
        writeIndex();
    }
    if (!m_index.pins.isEmpty() || !m_index.recentlyClosed.isEmpty())
        emit indexChanged();
    // Tests the load result and not m_unreadableIndexOnDisk, which the migration's writeIndex()
    // may just have cleared. Images of skipped pins are named by no list in memory, so collecting
    // now would delete them.
    if (loaded.parseFailed || loaded.skippedEntries > 0)
        return;
    // The index set aside in an earlier run may name images that the current one does not, so they
    // are kept as well.
    if (m_storage.hasUnreadableIndexAside()) {
        m_storage.log(QStringLiteral("GC skipped at %1: an unreadable index is kept beside it").arg(m_storage.root()));
        return;
    }
    collectGarbage();
}

PinStore::~PinStore() = default;

QString PinStore::defaultDirectory()
{
    return CaptureArtifactDirectory::applicationSupportRoot(QStringLiteral("Pins"));
}

std::optional<QString> PinStore::imagePath(const QString& id) const
{
    return m_storage.filePath(imagesFolder, id + QStringLiteral(".png"));
}

// Both lists count as references: a recently closed pin still needs its image to be restored.
void PinStore::collectGarbage()
{
    std::set<QString> referenced;
    for (const QList<StoredPin>* list : {&m_index.pins, &m_index.recentlyClosed}) {
        for (const StoredPin& pin : *list)
            referenced.insert(pin.imageFilename());
    }
    m_storage.collectGarbage(imagesFolder, referenced);
}

// Drops the reason writeIndex() returns; callers that must report or undo a failed write call
// writeIndex() themselves.
void PinStore::persist()
{
    writeIndex();
}

QString PinStore::writeIndex()
{
    if (!m_loaded) {
        // An index written now would replace the one on disk, which nothing has read.
        m_storage.log(QStringLiteral("index not written at %1: the pins were not loaded yet").arg(m_storage.root()));
        return QStringLiteral("the pins were not loaded yet");
    }
    // An empty result means success to callers, so a refused folder raises no error although
    // nothing is written or counted.
    if (!m_refusedFolder.isEmpty())
        return {};
    // The first write of a run that could not read the index would destroy the only record of the old pins.
    if (m_unreadableIndexOnDisk) {
        m_storage.moveUnreadableIndexAside();
        m_unreadableIndexOnDisk = false;
    }
    // A pin enters the file only once its image is on disk: a kill in between must not leave a pin without one.
    PinStoreIndex written = m_index;
    // Only the copy is filtered; m_index keeps the pending pins. If A is moved while the image of
    // B is being written, the file gets A alone, and B follows when its addPin() writes the index.
    if (!m_imagesBeingWritten.isEmpty()) {
        const auto pending = [this](const StoredPin& pin) { return m_imagesBeingWritten.contains(pin.id); };
        written.pins.removeIf(pending);
        written.recentlyClosed.removeIf(pending);
    }
    ++m_indexWriteCount;
    return m_storage.persist(written);
}

void PinStore::scheduleFlush()
{
    // Starting a running timer restarts it: with a 400 ms delay, moves at 0, 300 and 350 ms lead
    // to one write at about 750 ms.
    m_flushTimer.start();
}

void PinStore::flushNow()
{
    // The write below covers whatever was scheduled, so the timer must not cause a second one.
    m_flushTimer.stop();
    persist();
}

// Looks in both lists, so a pin closed while its image is being written still counts as known and
// addPin() keeps it.
bool PinStore::isKnown(const QString& id) const
{
    const auto named = [&id](const StoredPin& pin) { return pin.id == id; };
    return std::any_of(m_index.pins.begin(), m_index.pins.end(), named)
        || std::any_of(m_index.recentlyClosed.begin(), m_index.recentlyClosed.end(), named);
}

void PinStore::removeImage(const QString& id)
{
    m_storage.removeFile(id + QStringLiteral(".png"), imagesFolder);
}

// Changes memory only; the caller has to write the index and emit indexChanged where listeners
// knew the pin.
void PinStore::removeEverywhere(const QString& id)
{
    const auto named = [&id](const StoredPin& pin) { return pin.id == id; };
    m_index.pins.removeIf(named);
    m_index.recentlyClosed.removeIf(named);
}

// Takes the pin by value because the coroutine can be suspended after the caller's own object is
// gone.
QCoro::Task<std::optional<QImage>> PinStore::loadImageAsync(StoredPin pin) const
{
    const std::optional<QString> path = imagePath(pin.id);
    if (!path || !m_refusedFolder.isEmpty())
        co_return std::nullopt;
    const QList<BackgroundImageReader::Source> sources {m_storage.imageSource(*path)};
    co_return co_await m_imageReader.decodeFirstOf(sources);
}

// Runs in a fixed order: record the pin in memory, write the image, then write the index. A
// failure after the image write has begun is held in `failure`, so one block at the end undoes
// everything before rethrowing. Arguments are taken by value to survive the suspension.
QCoro::Task<StoredPin> PinStore::addPin(QString id, QImage image, QRectF frame, quint32 screenID, CancellationToken token)
{
    token.throwIfCancelled();
    const std::optional<QString> path = imagePath(id);
    if (!path) {
        m_storage.log(QStringLiteral("pin refused: %1 is not a plain file name").arg(id));
        throw CancellationError();
    }
    const StoredPin pin = StoredPin::make(id, frame, screenID);
    // Listeners see the pin before its image is on disk; a later failure takes it out again and
    // emits a second time.
    m_index.pins.append(pin);
    emit indexChanged();
    if (!m_refusedFolder.isEmpty()) {
        // The person was told at start: the pin lives in its window only.
        co_return pin;
    }
    m_storage.ensureDirectories();

    // The writer resumes this after the store may have gone with its owner; nothing of it is touched then.
    const QPointer<PinStore> self(this);
    std::exception_ptr failure;
    // From here until the removal below, index writes by other calls leave this pin out.
    m_imagesBeingWritten.insert(id);
    try {
        const ImageFormat png = ImageFormat::png();
        co_await m_imageWriter.write(image, *path, png, token);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before any member is used, since `this` may be destroyed.
    if (!self)
        throw CancellationError();
    // Has to precede writeIndex(), which would otherwise filter out this very pin and still report
    // success. It also runs after a failed write, so the id does not stay pending.
    m_imagesBeingWritten.remove(id);
    // Cancelled, or forgotten while the image was written.
    if (!failure && (token.isCancelled() || !isKnown(id)))
        failure = std::make_exception_ptr(CancellationError());
    if (!failure) {
        // Only now does the index name the pin.
        m_flushTimer.stop();
        const QString indexError = writeIndex();
        // Returns the pin as first made; moves during the write are found in the index only.
        if (indexError.isEmpty())
            co_return pin;
        failure = std::make_exception_ptr(PinStoreError(indexError));
    }
    removeEverywhere(id);
    // Needed even after forget(), which may have run before the writer put the file in place.
    removeImage(id);
    persist();
    emit indexChanged();
    std::rethrow_exception(failure);
}

// Calls the write operation directly instead of queueing it on the pool. The pin joins the index
// only after its image is written, so it needs no entry in m_imagesBeingWritten.
bool PinStore::addPinNow(const QString& id, const QImage& image, const QRectF& frame, quint32 screenID)
{
    const std::optional<QString> path = imagePath(id);
    // A known id is refused before the write, which would otherwise target the existing pin's
    // image file.
    if (!path || !m_loaded || !m_refusedFolder.isEmpty() || isKnown(id))
        return false;
    m_storage.ensureDirectories();
    try {
        m_imageWriter.writeOperation(image, *path, ImageFormat::png());
    } catch (const std::exception& error) {
        m_storage.log(QStringLiteral("pin %1 not kept: %2").arg(id, ErrorDescription::of(error)));
        removeImage(id);
        return false;
    }
    m_index.pins.append(StoredPin::make(id, frame, screenID));
    m_flushTimer.stop();
    const QString indexError = writeIndex();
    if (indexError.isEmpty()) {
        emit indexChanged();
        return true;
    }
    // The append was not announced, so this rollback emits no signal either.
    m_storage.log(QStringLiteral("pin %1 not kept: %2").arg(id, indexError));
    removeEverywhere(id);
    removeImage(id);
    persist();
    return false;
}

void PinStore::updatePinFrame(const QString& id, const QRectF& frame, quint32 screenID)
{
    for (StoredPin& pin : m_index.pins) {
        if (pin.id == id) {
            // Replaced in place, so the pin keeps its position in the list. Recently closed pins
            // are not searched.
            pin = StoredPin::make(id, frame, screenID);
            scheduleFlush();
            emit indexChanged();
            return;
        }
    }
}

void PinStore::closePin(const QString& id, const QRectF& finalFrame, quint32 screenID)
{
    for (qsizetype i = 0; i < m_index.pins.size(); ++i) {
        if (m_index.pins[i].id != id)
            continue;
        m_index.pins.removeAt(i);
        // The newest goes last. With ten already queued, the eleventh pushes out the first, and
        // that pin's image is deleted below.
        PinPlacement::Bounded bounded = PinPlacement::appendBounded(m_index.recentlyClosed,
                                                                  StoredPin::make(id, finalFrame, screenID), recentlyClosedCap);
        m_index.recentlyClosed = std::move(bounded.queue);
        for (const StoredPin& evicted : bounded.evicted)
            removeImage(evicted.id);
        // Also cancels a delayed write left from moving the pin, as this one holds its final
        // frame.
        flushNow();
        emit indexChanged();
        return;
    }
}

// During a pending addPin() this makes isKnown() false, which that call turns into a
// CancellationError. An unknown id still causes a write and a signal.
void PinStore::forget(const QString& id)
{
    removeEverywhere(id);
    removeImage(id);
    persist();
    emit indexChanged();
}

// Walks the queue from its newest end and decodes on the calling thread. With A, B, C queued and C
// unreadable, C is dropped with its image, B is returned and A stays queued.
std::optional<std::pair<StoredPin, QImage>> PinStore::restoreMostRecentlyClosed()
{
    while (!m_index.recentlyClosed.isEmpty()) {
        const StoredPin candidate = m_index.recentlyClosed.takeLast();
        const std::optional<QString> path = imagePath(candidate.id);
        std::optional<QImage> image =
            path ? BackgroundImageReader::decodeFirstOfNow({m_storage.imageSource(*path)}) : std::nullopt;
        if (!image) {
            removeImage(candidate.id);
            continue;
        }
        persist();
        m_index.pins.append(candidate);
        persist();
        emit indexChanged();
        return std::pair {candidate, *image};
    }
    // The loop may have emptied the queue of unreadable pins, so the file has to follow.
    persist();
    emit indexChanged();
    return std::nullopt;
}

#include "History/PinStore.h"

#include "History/PinPlacement.h"

#include "Storage/ImageFormat.h"
#include "Utilities/CancellationError.h"
#include "Utilities/WorkerPools.h"

#include <QFile>

#include <algorithm>

#include <set>

namespace {

void makePinFilePrivate(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

PinStore::PinStore(const QString& directory, WorkerPools& pools, Options options, QObject* parent)
    : QObject(parent)
    , m_storage(directory, {imagesFolder}, std::move(options.logger))
    , m_imageWriter(pools.fileWriting(), std::move(options.writeImage))
    , m_imageReader(pools.userInitiated())
{
    // Pin images are private like their folder.
    const BackgroundImageWriter::WriteOperation write = m_imageWriter.writeOperation;
    m_imageWriter.writeOperation = [write](const QImage& image, const QString& path, const ImageFormat& format) {
        write(image, path, format);
        makePinFilePrivate(path);
    };
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(options.flushDelayMilliseconds);
    connect(&m_flushTimer, &QTimer::timeout, this, &PinStore::persist);

    auto loaded = m_storage.loadIndex(PinStoreIndex {});
    m_index = std::move(loaded.index);
    m_unreadableIndexOnDisk = loaded.parseFailed;
    m_storage.ensureDirectories();
    if (loaded.parseFailed)
        return;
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

void PinStore::collectGarbage()
{
    std::set<QString> referenced;
    for (const QList<StoredPin>* list : {&m_index.pins, &m_index.recentlyClosed}) {
        for (const StoredPin& pin : *list)
            referenced.insert(pin.imageFilename());
    }
    m_storage.collectGarbage(imagesFolder, referenced);
}

void PinStore::persist()
{
    // The first write of a run that could not read the index would destroy the only record of the old pins.
    if (m_unreadableIndexOnDisk) {
        m_storage.moveUnreadableIndexAside();
        m_unreadableIndexOnDisk = false;
    }
    m_storage.persist(m_index);
    ++m_indexWriteCount;
}

void PinStore::scheduleFlush()
{
    m_flushTimer.start();
}

void PinStore::flushNow()
{
    m_flushTimer.stop();
    persist();
}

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

void PinStore::removeEverywhere(const QString& id)
{
    const auto named = [&id](const StoredPin& pin) { return pin.id == id; };
    m_index.pins.removeIf(named);
    m_index.recentlyClosed.removeIf(named);
}

QCoro::Task<std::optional<QImage>> PinStore::loadImageAsync(StoredPin pin) const
{
    const std::optional<QString> path = imagePath(pin.id);
    if (!path)
        co_return std::nullopt;
    const QStringList paths {*path};
    co_return co_await m_imageReader.decodeFirstImage(paths);
}

QCoro::Task<StoredPin> PinStore::addPin(QString id, QImage image, Rect frame, quint32 screenID, CancellationToken token)
{
    token.throwIfCancelled();
    const std::optional<QString> path = imagePath(id);
    if (!path) {
        m_storage.log(QStringLiteral("pin refused: %1 is not a plain file name").arg(id));
        throw CancellationError();
    }
    m_storage.ensureDirectories();
    const StoredPin pin = StoredPin::make(id, frame, screenID);
    m_index.pins.append(pin);
    persist();
    emit indexChanged();

    std::exception_ptr failure;
    try {
        const ImageFormat png = ImageFormat::png();
        co_await m_imageWriter.write(image, *path, png, token);
        if (token.isCancelled())
            throw CancellationError();
        if (!isKnown(id)) {
            // Forgotten while the image was written.
            throw CancellationError();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return pin;
    removeEverywhere(id);
    removeImage(id);
    persist();
    emit indexChanged();
    std::rethrow_exception(failure);
}

void PinStore::updatePinFrame(const QString& id, const Rect& frame, quint32 screenID)
{
    for (StoredPin& pin : m_index.pins) {
        if (pin.id == id) {
            pin = StoredPin::make(id, frame, screenID);
            scheduleFlush();
            emit indexChanged();
            return;
        }
    }
}

void PinStore::closePin(const QString& id, const Rect& finalFrame, quint32 screenID)
{
    for (qsizetype i = 0; i < m_index.pins.size(); ++i) {
        if (m_index.pins[i].id != id)
            continue;
        m_index.pins.removeAt(i);
        PinPlacement::Bounded bounded = PinPlacement::appendBounded(m_index.recentlyClosed,
                                                                  StoredPin::make(id, finalFrame, screenID), recentlyClosedCap);
        m_index.recentlyClosed = std::move(bounded.queue);
        for (const StoredPin& evicted : bounded.evicted)
            removeImage(evicted.id);
        flushNow();
        emit indexChanged();
        return;
    }
}

void PinStore::forget(const QString& id)
{
    removeEverywhere(id);
    removeImage(id);
    persist();
    emit indexChanged();
}

std::optional<std::pair<StoredPin, QImage>> PinStore::restoreMostRecentlyClosed()
{
    while (!m_index.recentlyClosed.isEmpty()) {
        const StoredPin candidate = m_index.recentlyClosed.takeLast();
        const std::optional<QString> path = imagePath(candidate.id);
        std::optional<QImage> image = path ? BackgroundImageReader::decodeFirstImageNow({*path}) : std::nullopt;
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
    persist();
    emit indexChanged();
    return std::nullopt;
}

#pragma once

#include "History/BackgroundImageReader.h"
#include "History/CaptureArtifactDirectory.h"
#include "History/PinStoreIndex.h"
#include "Storage/BackgroundImageWriter.h"
#include "Utilities/CancellationToken.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

class WorkerPools;

// How a PinStore is made beyond its folder; tests inject a failing writer and a logger.
struct PinStoreOptions
{
    BackgroundImageWriter::WriteOperation writeImage = {};  // BackgroundImageWriter::defaultWrite when empty
    CaptureArtifactDirectory::Logger logger = {};  // syslog when empty
    int flushDelayMilliseconds = 400;
};

// The owner of one Pins folder: "index.json" (open pins and the recently-closed queue) and "images/<id>.png",
// one PNG for every pin in either list.
//
// Contract:
// - Created with its folder, which it does not touch until load(). load() reads the index, creates the folders
//   and deletes every image no pin names, unless the index was unreadable or had damaged pins (or such an index
//   was kept aside earlier): then nothing is deleted, the readable pins are kept, and the file is moved aside
//   before the first write replaces it. Application mode loads once this instance alone owns the folder (an
//   instance it replaced has ended and written its last index). Before load() there are no pins and the index
//   is never written.
// - The index in memory is the truth. It is written at once on add (once the image is on disk: a written index
//   never names a pin whose image is still being written), on a failed or cancelled add, on close, forget,
//   flushNow and restores; moves and resizes are written one delay after the last of a burst.
// - A folder of the pins that is a link or not ours is refused at load: pins then live in their windows only,
//   and nothing is read, written or deleted there (folderRefused tells it).
// - Closing moves an open pin into the recently-closed queue (ten at most after any close; the images of pins
//   pushed out are deleted). Closing or moving an unknown id changes nothing and writes nothing.
// - Image files are encoded, written and decoded off the main thread; they are private to the user.
// Main thread only. indexChanged fires after every change of the index in memory.
class PinStore : public QObject
{
    Q_OBJECT

public:
    using Options = PinStoreOptions;

    static constexpr int recentlyClosedCap = 10;
    static inline const QString imagesFolder = QStringLiteral("images");

    // Images are written on `pools`' file-writing pool and read on its user-initiated one; the pools outlive the
    // store and are drained by their owner at quit.
    PinStore(const QString& directory, WorkerPools& pools, Options options = {}, QObject* parent = nullptr);
    ~PinStore() override;

    // Reads the folder (see the contract); later calls do nothing. indexChanged fires when pins were read. An index
    // of the earlier form is rewritten at once in today's coordinates, against `primaryScreenFrame` (the primary
    // screen's frame, empty without a screen).
    void load(const QRectF& primaryScreenFrame);
    bool isLoaded() const { return m_loaded; }

    // <data home>/app.vellumix.Vellumix/Pins.
    static QString defaultDirectory();

    const PinStoreIndex& index() const { return m_index; }
    const CaptureArtifactDirectory& storage() const { return m_storage; }
    // Index writes so far (tests watch the delayed write with it).
    int indexWriteCount() const { return m_indexWriteCount; }
    bool hasPendingWrite() const { return m_flushTimer.isActive(); }

    // The pin's image, or nothing when it is missing or cannot be decoded.
    QCoro::Task<std::optional<QImage>> loadImageAsync(StoredPin pin) const;

    // Records a new open pin, writes its image, then the index. Throws CancellationError when `token` is
    // cancelled or the pin was forgotten meanwhile, the writer's error when the image could not be written and
    // PinStoreError when the index could not (a full disk says so); either way no trace of the pin is left.
    QCoro::Task<StoredPin> addPin(QString id, QImage image, QRectF frame, quint32 screenID, CancellationToken token = {});
    // The same at once, on this thread: at quit, when nothing awaited any more would resume. False when the pin
    // could not be kept (nothing of it is left then) or the id is already known.
    bool addPinNow(const QString& id, const QImage& image, const QRectF& frame, quint32 screenID);
    void updatePinFrame(const QString& id, const QRectF& frame, quint32 screenID);
    void closePin(const QString& id, const QRectF& finalFrame, quint32 screenID);
    void flushNow();
    // Removes every record of the pin and its image.
    void forget(const QString& id);
    // Takes the most recently closed pin whose image reads back and moves it to the open pins; unreadable ones
    // on the way are dropped with their images. Nothing when none is left (the index is written either way).
    std::optional<std::pair<StoredPin, QImage>> restoreMostRecentlyClosed();


signals:
    void indexChanged();
    // At load: a folder of the pins (`path`) is a link or not ours, so pins are not kept this run.
    void folderRefused(const QString& path);

private:
    PinStore(const QString& directory, WorkerPools& pools, bool injectedWriter, Options options, QObject* parent);
    // Writes the index without the pins whose image is still being written; empty when written, else why not.
    QString writeIndex();
    std::optional<QString> imagePath(const QString& id) const;
    void removeImage(const QString& id);
    void removeEverywhere(const QString& id);
    bool isKnown(const QString& id) const;
    void scheduleFlush();
    void persist();
    void collectGarbage();

    CaptureArtifactDirectory m_storage;
    BackgroundImageWriter m_imageWriter;
    BackgroundImageReader m_imageReader;
    PinStoreIndex m_index;
    QTimer m_flushTimer;
    bool m_loaded = false;
    bool m_unreadableIndexOnDisk = false;
    QString m_refusedFolder;
    QSet<QString> m_imagesBeingWritten;
    int m_indexWriteCount = 0;
};

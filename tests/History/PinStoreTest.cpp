/*
 * Runs PinStore against a real temporary folder and compares its index in memory with index.json
 * and the images/<id>.png files beside it. The store has to be loaded before it reads or changes
 * anything on disk. Image writes run on worker pools while the test turns the event loop, and a
 * replaceable write operation lets a test fail a write or hold it half way. Across the tests the
 * same rule returns: the index on disk must not name a pin whose image has not been written, and
 * an image is deleted only when no usable record can need it.
 */
#include "History/PinStore.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/CancellationError.h"
#include "Utilities/WorkerPools.h"

#include "Utilities/WaitForTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QImage solidImage(int width = 40, int height = 30)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 60, 30));
    return image;
}

// Turns the event loop for the given time instead of sleeping, because a store's delayed write can
// fire only while events are processed.
void spinFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class PinStoreTest : public ::testing::Test
{
protected:
    std::unique_ptr<PinStore> makeStore(int flushDelay = 400)
    {
        auto store = makeUnloadedStore(flushDelay);
        // The empty primary rectangle is enough here: the indexes these tests load are in today's
        // form or unreadable, so no frame needs converting.
        store->load(QRectF());
        return store;
    }
    // A store over the folder, as application mode has it before the coordinator starts.
    std::unique_ptr<PinStore> makeUnloadedStore(int flushDelay = 400)
    {
        PinStore::Options options;
        // The operation is handed over when the store is made, so a test has to replace
        // `writeImage` or call holdImageWrites before that.
        options.writeImage = writeImage;
        options.logger = [this](const QString& message) { messages.append(message); };
        options.flushDelayMilliseconds = flushDelay;
        return std::make_unique<PinStore>(root, pools, options);
    }

    // Returns once the image and index are written, so callers can look at the disk straight away.
    StoredPin add(PinStore& store, const QString& id, QRectF frame = {10, 20, 300, 200}, quint32 screen = 1)
    {
        return waitForTask(store.addPin(id, solidImage(), frame, screen));
    }

    // From now on each image write, once started, waits until `writeRelease` lets it go on.
    void holdImageWrites()
    {
        // A two-way handshake: the worker reports that it has begun, then blocks. Each release of
        // `writeRelease` lets one write finish, and a test that forgets it leaves the worker
        // blocked.
        writeImage = [this](const QImage& image, const QString& path, const ImageFormat& format) {
            writeStarted.release();
            writeRelease.acquire();
            BackgroundImageWriter::defaultWrite(image, path, format);
        };
    }

    bool imageExists(const QString& id) const { return QFile::exists(root + "/images/" + id + ".png"); }
    // Reads the file afresh on each call. Nullopt means either that there is no file or that
    // decode refused it, so tests dereference the result only where an index must exist.
    std::optional<PinStoreIndex> indexOnDisk() const
    {
        QFile file(root + "/index.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return PinStoreIndex::decode(file.readAll());
    }
    void writeIndex(const QByteArray& json) const
    {
        QDir().mkpath(root);
        QFile file(root + "/index.json");
        // The ASSERT macros return from the function on failure, which is why these helpers return
        // void. The file is closed, and so flushed, when it goes out of scope, before a store
        // reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    void writeImageFile(const QString& name) const
    {
        QDir().mkpath(root + "/images");
        QFile file(root + "/images/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Not a valid image. That is enough for tests which look only at whether the file exists,
        // and it serves as an unreadable image elsewhere.
        file.write("x");
    }

    // Declared first because `root` is built from its path, and destroyed last, after the pools
    // have stopped writing into the folder.
    QTemporaryDir temporary;
    QString root = temporary.path() + "/Pins";
    // Before the pools, which finish their work when they go.
    QSemaphore writeStarted;
    QSemaphore writeRelease;
    WorkerPools pools;
    BackgroundImageWriter::WriteOperation writeImage = BackgroundImageWriter::defaultWrite;
    QStringList messages;
};

TEST_F(PinStoreTest, AddWritesIndexAndPrivateImage)
{
    auto store = makeStore();
    const StoredPin pin = add(*store, "P1", {10, 20, 300, 200}, 7);
    EXPECT_EQ(pin, (StoredPin {"P1", 10, 20, 300, 200, 7}));
    ASSERT_TRUE(imageExists("P1"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(root + "/images/P1.png").constData(), &info), 0);
    // The mask drops the file type bits. What remains is read and write for the owner alone, and
    // 0700 for the folder below.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(QFile::encodeName(root).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(indexOnDisk());
    EXPECT_EQ(indexOnDisk()->pins, QList<StoredPin> {pin});
    EXPECT_TRUE(waitForTask(store->loadImageAsync(pin)).has_value());
}

TEST_F(PinStoreTest, MovesAreWrittenOnceAfterTheLastOfABurst)
{
    auto store = makeStore(150);
    add(*store, "P1");
    // Taken after the add, which writes the index itself, so that only the moves are counted.
    const int writes = store->indexWriteCount();
    store->updatePinFrame("P1", {1, 1, 300, 200}, 1);
    spinFor(50);
    store->updatePinFrame("P1", {2, 2, 300, 200}, 1);
    spinFor(50);
    store->updatePinFrame("P1", {3, 3, 300, 200}, 2);
    // About 100 ms have passed since the first move, less than the 150 ms delay, so nothing may
    // have been written yet.
    EXPECT_EQ(store->indexWriteCount(), writes);
    spinFor(400);
    EXPECT_EQ(store->indexWriteCount(), writes + 1);
    // The single write carries the last frame and the last screen; the two earlier positions never
    // reach the disk.
    EXPECT_EQ(indexOnDisk()->pins.first(), (StoredPin {"P1", 3, 3, 300, 200, 2}));

    // A pending move is written at once by flushNow (the quit path), and only once.
    store->updatePinFrame("P1", {4, 4, 300, 200}, 2);
    store->flushNow();
    EXPECT_EQ(indexOnDisk()->pins.first().x, 4);
    EXPECT_FALSE(store->hasPendingWrite());

    // Unknown ids change nothing and write nothing.
    const int before = store->indexWriteCount();
    store->updatePinFrame("nope", {}, 0);
    store->closePin("nope", {}, 0);
    // Longer than the 150 ms delay, so a write wrongly scheduled for an unknown id would show in
    // the count.
    spinFor(250);
    EXPECT_EQ(store->indexWriteCount(), before);
}

TEST_F(PinStoreTest, ClosingQueuesTenAndDeletesTheImagesOfEvictedPins)
{
    auto store = makeStore();
    // Eleven pins overflow the queue of ten by one: P0, closed first, is dropped along with its
    // image. The frame given on closing replaces the one from the add, so P10 ends at x 10 on
    // screen 3.
    for (int i = 0; i < 11; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        add(*store, id);
        store->closePin(id, {double(i), 0, 100, 100}, 3);
    }
    // Read without waiting for the 400 ms delay: closing a pin writes the index at once, unlike
    // moving one.
    const PinStoreIndex index = *indexOnDisk();
    EXPECT_TRUE(index.pins.isEmpty());
    ASSERT_EQ(index.recentlyClosed.size(), 10);
    EXPECT_EQ(index.recentlyClosed.first().id, "P1");
    EXPECT_EQ(index.recentlyClosed.last(), (StoredPin {"P10", 10, 0, 100, 100, 3}));
    EXPECT_FALSE(imageExists("P0"));
    EXPECT_TRUE(imageExists("P1"));
    EXPECT_TRUE(imageExists("P10"));

    // Closing again finds nothing.
    store->closePin("P10", {}, 0);
    EXPECT_EQ(store->index().recentlyClosed.size(), 10);
}

TEST_F(PinStoreTest, RestoreMostRecentlyClosedSkipsUnreadableImages)
{
    auto store = makeStore();
    add(*store, "A");
    add(*store, "B");
    store->closePin("A", {1, 2, 300, 200}, 1);
    store->closePin("B", {3, 4, 300, 200}, 1);
    QFile::remove(root + "/images/B.png");
    // B was closed last and so is tried first. Its file exists but does not decode, so B is
    // dropped together with the file, and the restore goes on to A.
    writeImageFile("B.png");  // not an image

    const auto restored = store->restoreMostRecentlyClosed();
    ASSERT_TRUE(restored);
    // The frame is the one A was closed with, not the one it was added with.
    EXPECT_EQ(restored->first, (StoredPin {"A", 1, 2, 300, 200, 1}));
    EXPECT_FALSE(imageExists("B"));
    EXPECT_EQ(indexOnDisk()->pins, QList<StoredPin> {restored->first});
    EXPECT_TRUE(indexOnDisk()->recentlyClosed.isEmpty());

    const int writes = store->indexWriteCount();
    EXPECT_FALSE(store->restoreMostRecentlyClosed());
    // A restore that finds nothing still writes the index once.
    EXPECT_EQ(store->indexWriteCount(), writes + 1);
}

TEST_F(PinStoreTest, ForgettingOrClosingWhileTheImageIsWritten)
{
    // Has to come before makeStore, which hands the write operation to the store.
    holdImageWrites();
    auto store = makeStore();

    // Forgotten during the write: the add fails as cancelled and leaves nothing.
    bool cancelled = false;
    // The lambda is kept in a variable because its captures live in the closure object, which must
    // outlast the suspended coroutine.
    auto forgetting = [&]() -> QCoro::Task<> {
        try {
            co_await store->addPin("F", solidImage(), {0, 0, 100, 100}, 0);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    };
    QCoro::Task<> first = forgetting();
    // Polls instead of blocking, so that events are still handled on this thread while the worker
    // gets going.
    while (!writeStarted.tryAcquire())
        QCoreApplication::processEvents();
    store->forget("F");
    // Comes before the wait: the add cannot finish while its write is held, so the other order
    // would hang.
    writeRelease.release();
    waitForTask(std::move(first));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(imageExists("F"));
    EXPECT_TRUE(indexOnDisk()->pins.isEmpty());

    // Closed during the write: the add succeeds and the pin stays restorable.
    QCoro::Task<StoredPin> second = store->addPin("C", solidImage(), {0, 0, 100, 100}, 0);
    while (!writeStarted.tryAcquire())
        QCoreApplication::processEvents();
    // The close arrives before the image exists. The store remembers it, but the index on disk
    // names the pin only after the write is done.
    store->closePin("C", {5, 5, 100, 100}, 0);
    // A kill now must not leave an index naming a pin without its image.
    EXPECT_TRUE(indexOnDisk()->recentlyClosed.isEmpty());
    EXPECT_TRUE(indexOnDisk()->pins.isEmpty());
    writeRelease.release();
    EXPECT_EQ(waitForTask(std::move(second)).id, "C");
    EXPECT_TRUE(imageExists("C"));
    // The pin goes straight to the closed list, so it can be restored although it never appeared
    // in `pins` on disk.
    EXPECT_EQ(indexOnDisk()->recentlyClosed.size(), 1);
}

TEST_F(PinStoreTest, AStoreGoneDuringTheWriteEndsTheAddAsCancelled)
{
    holdImageWrites();
    auto store = makeStore();
    QCoro::Task<StoredPin> adding = store->addPin("G", solidImage(), {0, 0, 100, 100}, 0);
    while (!writeStarted.tryAcquire())
        QCoreApplication::processEvents();
    // Its owner goes (a quit, or the next window's services) while the writer still holds the image.
    store.reset();
    writeRelease.release();
    EXPECT_THROW(waitForTask(std::move(adding)), CancellationError);
    // Either no index at all or one without pins is accepted.
    EXPECT_FALSE(indexOnDisk().has_value() && !indexOnDisk()->pins.isEmpty());
}

TEST_F(PinStoreTest, AFailedWriteLeavesNoTrace)
{
    // Thrown inside the write operation; the error has to travel through the task to whoever
    // awaits the add.
    writeImage = [](const QImage&, const QString&, const ImageFormat&) { throw ExportError::writeFailed(); };
    auto store = makeStore();
    EXPECT_THROW(waitForTask(store->addPin("X", solidImage(), {0, 0, 100, 100}, 0)), ExportError);
    EXPECT_TRUE(store->index().pins.isEmpty());
    EXPECT_TRUE(indexOnDisk()->pins.isEmpty());
    EXPECT_FALSE(imageExists("X"));

    CancellationToken token;
    token.cancel();
    // The write operation would throw ExportError, so a CancellationError shows that a token
    // cancelled beforehand takes precedence over the write's own failure.
    EXPECT_THROW(waitForTask(store->addPin("Y", solidImage(), {0, 0, 100, 100}, 0, token)), CancellationError);
    EXPECT_TRUE(store->index().pins.isEmpty());
}

// At quit nothing awaited resumes: the pin is written at once, image then index, or not at all.
TEST_F(PinStoreTest, APinAddedAtOnceIsOnDiskWhenTheCallReturnsOrLeavesNoTrace)
{
    bool diskFull = true;
    // The flag is captured by reference, so changing it below also affects the operation already
    // handed to the store.
    writeImage = [&diskFull](const QImage& image, const QString& path, const ImageFormat& format) {
        if (diskFull)
            throw ExportError::diskFull();
        BackgroundImageWriter::defaultWrite(image, path, format);
    };
    auto store = makeStore();
    // A failed write is reported through the result, not by an exception as with addPin.
    EXPECT_FALSE(store->addPinNow("FULL", solidImage(), {0, 0, 100, 100}, 0));
    EXPECT_TRUE(store->index().pins.isEmpty());
    EXPECT_FALSE(imageExists("FULL"));

    diskFull = false;
    ASSERT_TRUE(store->addPinNow("NOW", solidImage(), {5, 6, 100, 100}, 2));
    // No event is processed between the call and these checks, so the image and index must already
    // be there.
    EXPECT_TRUE(imageExists("NOW"));
    ASSERT_TRUE(indexOnDisk());
    EXPECT_EQ(indexOnDisk()->pins, (QList<StoredPin> {{"NOW", 5, 6, 100, 100, 2}}));
    // Refused although the disk has room now: an id that is already kept must not have its record
    // or image replaced.
    EXPECT_FALSE(store->addPinNow("NOW", solidImage(), {0, 0, 100, 100}, 0)) << "an id already kept";
}

TEST_F(PinStoreTest, StartUpCollectsUnreferencedImages)
{
    // A is open and B recently closed, and either record is enough to keep an image. C is in
    // neither list and is deleted on loading, while the hidden file is left alone.
    writeIndex(R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0}],)"
               R"("recentlyClosed":[{"id":"B","x":1,"y":2,"width":3,"height":4,"screenID":0}],"version":2})");
    for (const char* name : {"A.png", "B.png", "C.png", ".hidden"})
        writeImageFile(name);
    auto store = makeStore();
    EXPECT_EQ(store->index().pins.size(), 1);
    EXPECT_TRUE(imageExists("A"));
    EXPECT_TRUE(imageExists("B"));
    EXPECT_FALSE(imageExists("C"));
    EXPECT_TRUE(QFile::exists(root + "/images/.hidden"));
}

TEST_F(PinStoreTest, AnUnreadableIndexIsKeptAsideAndNoImageIsDeleted)
{
    // Cut short, as a full disk leaves it.
    const QByteArray damaged = R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0})";
    // The closing brackets are missing, so decode refuses the file whole, although pin A itself is
    // complete.
    writeIndex(damaged);
    writeImageFile("A.png");
    {
        auto store = makeStore();
        EXPECT_TRUE(store->index().pins.isEmpty());
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith("index load failed at " + root + "/index.json, GC skipped: "));
        // Loading alone leaves the damaged file in place; this add causes the first index write,
        // which moves it aside.
        add(*store, "N");
    }
    // The first write moved the damaged file aside instead of destroying it.
    const QStringList aside = QDir(root).entryList({"index.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(root + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // While the side copy exists, start-up deletes nothing the new index does not name.
    auto again = makeStore();
    // The new index names N but not A, so A's image would be collected if the side copy did not
    // hold deletion back.
    EXPECT_TRUE(imageExists("A"));
    EXPECT_TRUE(imageExists("N"));
}

TEST_F(PinStoreTest, ADamagedPinCostsOnlyItselfAndTheIndexIsKeptAside)
{
    // Two entries are damaged: one whose id contains a path, and C, which lacks its height and
    // screenID. A and B remain usable.
    const QByteArray damaged = R"({"pins":[{"id":"A","x":1,"y":2,"width":3,"height":4,"screenID":0},)"
                               R"({"id":"../x","x":1,"y":2,"width":3,"height":4,"screenID":0},)"
                               R"({"id":"B","x":5,"y":6,"width":7,"height":8,"screenID":0}],)"
                               R"("recentlyClosed":[{"id":"C","x":1,"y":2,"width":3}],"version":2})";
    writeIndex(damaged);
    for (const char* name : {"A.png", "B.png", "C.png"})
        writeImageFile(name);
    {
        auto store = makeStore();
        ASSERT_EQ(store->index().pins.size(), 2);
        EXPECT_EQ(store->index().pins[0].id, "A");
        EXPECT_EQ(store->index().pins[1].frame(), QRectF(5, 6, 7, 8));
        EXPECT_TRUE(store->index().recentlyClosed.isEmpty());
        const QString said = messages.join('\n');
        // One message covers both entries; they are not reported one by one.
        EXPECT_EQ(said.count("damaged"), 1) << said.toStdString();
        EXPECT_TRUE(said.contains("without 2 damaged entries")) << said.toStdString();
        EXPECT_TRUE(imageExists("C")) << "no image is deleted on a damaged index's word";
        add(*store, "N");
    }
    const QStringList aside = QDir(root).entryList({"index.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "the first write sets the damaged file aside";
    QFile kept(root + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    ASSERT_TRUE(indexOnDisk().has_value());
    // A and B from the damaged file plus the new N.
    EXPECT_EQ(indexOnDisk()->pins.size(), 3);
    auto again = makeStore();
    EXPECT_EQ(again->index().pins.size(), 3);
    EXPECT_TRUE(imageExists("C")) << "while the side copy exists, start-up deletes nothing";
}

TEST_F(PinStoreTest, NothingIsReadWrittenOrDeletedBeforeLoad)
{
    {
        // This first store fills the folder with one open and one closed pin, and is gone before
        // the second one is made.
        auto store = makeStore();
        add(*store, "A");
        add(*store, "B");
        store->closePin("B", {0, 0, 100, 100}, 0);
    }
    // No record names this image, so it is what a start-up collection would delete. It has to
    // survive until load is called.
    writeImageFile("stray.png");
    const PinStoreIndex stored = *indexOnDisk();

    auto store = makeUnloadedStore();
    EXPECT_EQ(store->index(), PinStoreIndex {});
    // Whatever is asked meanwhile, the index that another instance may still write stays its own.
    store->flushNow();
    // B is waiting in the closed list on disk, yet an unloaded store must not find it, nor write
    // the index as a fruitless restore does after loading.
    EXPECT_FALSE(store->restoreMostRecentlyClosed());
    EXPECT_EQ(*indexOnDisk(), stored);
    EXPECT_TRUE(imageExists("stray"));

    store->load(QRectF());
    EXPECT_EQ(store->index(), stored);
    EXPECT_FALSE(imageExists("stray"));
    EXPECT_TRUE(imageExists("A"));
    EXPECT_TRUE(imageExists("B"));
}

TEST_F(PinStoreTest, ForgetRemovesEveryRecord)
{
    // A is forgotten from the closed list and B from the open pins, so both places are covered. An
    // index equal to an empty one is left, without images.
    auto store = makeStore();
    add(*store, "A");
    store->closePin("A", {0, 0, 100, 100}, 0);
    add(*store, "B");
    store->forget("A");
    store->forget("B");
    EXPECT_EQ(*indexOnDisk(), PinStoreIndex {});
    EXPECT_FALSE(imageExists("A"));
    EXPECT_FALSE(imageExists("B"));
}

}  // namespace

// Loading an index with bottom-left frames converts it using the primary rectangle passed to load
// and writes it back under the new version. That version keeps a second start from converting
// again.
TEST_F(PinStoreTest, AnIndexOfTheEarlierBottomLeftFormIsRewrittenTopLeftOnce)
{
    // Written by the previous version for a 1920 x 1080 primary: frames from its bottom-left corner, y up.
    QFile fixture(QStringLiteral(VX_TEST_SOURCE_DIR "/History/fixtures/pins-index-bottom-left.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeIndex(fixture.readAll());
    const QString first = QStringLiteral("A1B2C3D4-0000-4000-8000-000000000001");
    const QString second = QStringLiteral("A1B2C3D4-0000-4000-8000-000000000002");
    const QString closed = QStringLiteral("A1B2C3D4-0000-4000-8000-000000000003");
    for (const QString& id : {first, second, closed})
        writeImageFile(id + ".png");
    // The expected frames are measured from the top left. With a primary 1080 high at the origin,
    // y 40 and height 300 correspond to 740 in the earlier form: 1080 - 740 - 300 = 40.
    const QList<StoredPin> open {{first, 60, 40, 400, 300, 1}, {second, 1500.5, 879.5, 320, 180.5, 1}};
    const QList<StoredPin> recentlyClosed {{closed, 200, 490, 160, 90, 0}};
    {
        auto store = makeUnloadedStore();
        store->load(QRectF(0, 0, 1920, 1080));
        EXPECT_EQ(store->index().pins, open);
        EXPECT_EQ(store->index().recentlyClosed, recentlyClosed);
        // No flush or wait comes first: load itself writes the converted index, so a stop right
        // after start-up cannot leave new frames in memory and old ones on disk.
        ASSERT_TRUE(indexOnDisk());
        EXPECT_EQ(indexOnDisk()->version, PinStoreIndex::topLeftVersion);
        EXPECT_EQ(indexOnDisk()->pins, open);
        EXPECT_EQ(indexOnDisk()->recentlyClosed, recentlyClosed);
    }
    // A later start reads the frames as they are, whatever the screens are now.
    auto again = makeUnloadedStore();
    // A primary of another place and size would shift each frame if it were used again, for
    // example x by -1280. Equal frames show that the rectangle is ignored for today's form.
    again->load(QRectF(-1280, -200, 1280, 1024));
    EXPECT_EQ(again->index().pins, open);
    EXPECT_EQ(again->index().recentlyClosed, recentlyClosed);
    // Both starts also collect unreferenced images, so the conversion must keep the ids in the
    // index or these files would be deleted.
    for (const QString& id : {first, second, closed})
        EXPECT_TRUE(imageExists(id)) << id.toStdString();
}

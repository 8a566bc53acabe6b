/*
 * Exercises a capture history kept in a folder as index.json, PNG images and JPEG thumbnails,
 * together with the thumbnail scaling and the background reader that decodes such images again.
 * The fixture gives a store a temporary folder, a clock that tests move by hand, a message list
 * and a replaceable write operation. A test then records images through worker pools and compares
 * three views: the returned item, the store's index in memory and the files on disk. Writes and
 * some deletions finish on other threads, so tests wait for a task, a semaphore or a pending count
 * before they look. The later store tests put broken, linked or foreign entries into the folder
 * before a store loads and check what is left alone.
 */
#include "Storage/ExportError.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/WorkerPools.h"

#include "Utilities/WaitForTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sys/stat.h>

namespace {

// Seconds, in the unit of the store's clock. Tests only add to it, so ages and limits can be
// worked out exactly.
constexpr double kStart = 800000000;
constexpr double kDay = 86400;

// One colour throughout, so a single pixel is enough to tell which of two images a file holds.
QImage solidImage(int width, int height, QRgb color = qRgb(40, 120, 200))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

CaptureSession session(const QString& id, CaptureMode mode = CaptureMode::area)
{
    return CaptureSession {id, mode, {}};
}

// Runs this thread's events until the condition holds, so that results posted back to it can
// arrive. The condition is tested first, so one that is already true returns at once. There is no
// timeout: a condition that never comes true hangs the test.
void spinUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Holds all that a store borrows: folder, clock, messages, pools and write operation. The clock
// and logger capture the fixture, so a store must not outlive it; tests keep theirs in the test
// body, which ends first.
class CaptureHistoryStoreTest : public ::testing::Test
{
protected:
    // A store over the folder, as application mode has it before the coordinator starts.
    std::unique_ptr<CaptureHistoryStore> makeUnloadedStore(int fullResolutionRecentCount = 10)
    {
        CaptureHistoryStore::Options options;
        options.fullResolutionRecentCount = fullResolutionRecentCount;
        // Reads `now` at each call, so a test moves time for a store that already exists by adding
        // to the member.
        options.clock = [this] { return now; };
        options.logger = [this](const QString& message) { messages.append(message); };
        // Copied here, when the store is made. A later change to the member reaches only stores
        // made after it, so tests replace the operation before makeStore() or make a second store.
        options.writeImage = writeImage;
        return std::make_unique<CaptureHistoryStore>(root, pools, options);
    }
    // The usual entry point: loading also runs the start-up deletion, so files a test wants judged
    // by it must be in place before this call.
    std::unique_ptr<CaptureHistoryStore> makeStore(int fullResolutionRecentCount = 10)
    {
        auto store = makeUnloadedStore(fullResolutionRecentCount);
        store->load();
        return store;
    }

    CaptureHistoryItem record(CaptureHistoryStore& store, const QImage& image, std::optional<CaptureSession> capture = {},
                              int maxCount = 50, int maxAgeDays = 30)
    {
        // Blocks until the files are written and the index updated, so a test can look at the disk
        // right afterwards.
        std::optional<CaptureHistoryItem> item = waitForTask(store.record(image, capture, maxCount, maxAgeDays));
        EXPECT_TRUE(item.has_value());
        // A function that returns a value cannot use ASSERT, so a failed record is noted above and
        // the test goes on with an empty item.
        return item.value_or(CaptureHistoryItem {});
    }

    bool imageExists(const QString& id) const { return QFile::exists(root + "/images/" + id + ".png"); }
    bool thumbnailExists(const QString& id) const { return QFile::exists(root + "/thumbnails/" + id + ".jpg"); }
    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so a comparison with the exact names also catches a
        // leftover dot file. A folder that does not exist gives an empty list, the same as an
        // empty folder.
        return QDir(root + "/" + folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    std::optional<CaptureHistoryIndex> indexOnDisk() const
    {
        // Reads the file afresh rather than asking the store, so that a change made in memory but
        // never written shows up as a difference.
        QFile file(root + "/index.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return CaptureHistoryIndex::decode(file.readAll());
    }
    // From now on each full image's write, once started, waits until `fullImageWriteRelease` lets it go on.
    void holdFullImageWrites()
    {
        // Must be installed before the store is made. The PNG is the full image; the thumbnail's
        // JPEG passes straight through.
        writeImage = [this](const QImage& image, const QString& path, const ImageFormat& format) {
            if (format.isPNG()) {
                // Signalled before blocking, so a test that sees this permit knows that a worker
                // is inside the write. Each held write then needs one release of the second
                // semaphore, or its worker stays blocked and the pools cannot finish.
                fullImageWriteStarted.release();
                fullImageWriteRelease.acquire();
            }
            BackgroundImageWriter::defaultWrite(image, path, format);
        };
    }

    // An item as this program stores it, made `age` seconds before now.
    CaptureHistoryItem storedItem(const QString& id, double age) const
    {
        CaptureHistoryItem item;
        item.id = id;
        // A larger age means an older item: age 10 gives kStart - 10 while the clock stands at its
        // start.
        item.createdAt = now - age;
        item.imageFilename = id + ".png";
        item.pixelWidth = 10;
        item.pixelHeight = 10;
        return item;
    }
    // The item's JSON object, as the index file holds it.
    static QByteArray itemJson(const CaptureHistoryItem& item)
    {
        // Encodes an index of this one item and cuts away its frame. The prefix has 10 characters
        // and the closing "]}" has 2, so n characters of item make n + 12 in all, and mid(10, n)
        // returns the item. This depends on the encoder writing compact JSON with "items" first
        // and nothing after it.
        const QByteArray whole = CaptureHistoryIndex {{item}}.encode();
        const QByteArray prefix = "{\"items\":[";
        return whole.mid(prefix.size(), whole.size() - prefix.size() - 2);
    }
    void writeIndex(const QByteArray& json) const
    {
        // Tests call this before any store exists, so the folder may not be there yet.
        QDir().mkpath(root);
        QFile file(root + "/index.json");
        // ASSERT leaves only this helper, not the test that called it; the test goes on after a
        // failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    void writeFile(const QString& folder, const QString& name) const
    {
        QDir().mkpath(root + "/" + folder);
        QFile file(root + "/" + folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Not a decodable image. It serves tests in which only the presence of the file counts.
        file.write("x");
    }
    QStringList ids(const QList<CaptureHistoryItem>& items) const
    {
        QStringList listed;
        for (const CaptureHistoryItem& item : items)
            listed << item.id;
        return listed;
    }
    qsizetype messagesContaining(const QString& text) const
    {
        // Counts messages, not occurrences: a message that holds the text twice counts once.
        return std::count_if(messages.begin(), messages.end(), [&](const QString& m) { return m.contains(text); });
    }

    QByteArray indexBytes() const
    {
        QFile file(root + "/index.json");
        // Gives the same empty result for a missing file and an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before `root`, whose initial value is built from it, and destroyed after the pools,
    // so the folder is still there while they finish their work.
    QTemporaryDir temporary;
    // A subfolder that is not created here, so a plain makeStore() starts as on a first run, with
    // no folder at all.
    QString root = temporary.path() + "/History";
    double now = kStart;
    QStringList messages;
    // Before the pools, which finish their work when they go.
    QSemaphore fullImageWriteStarted;
    QSemaphore fullImageWriteRelease;
    WorkerPools pools;
    BackgroundImageWriter::WriteOperation writeImage = BackgroundImageWriter::defaultWrite;
};

}  // namespace

TEST_F(CaptureHistoryStoreTest, RecordingWritesBothFilesThenAddsTheItemInFront)
{
    auto store = makeStore();
    QSignalSpy changed(store.get(), &CaptureHistoryStore::indexChanged);
    const CaptureHistoryItem first = record(*store, solidImage(1920, 1080), session("AAAA0001", CaptureMode::fullscreen));
    now += 5;
    const CaptureHistoryItem second = record(*store, solidImage(100, 50));

    EXPECT_EQ(first.id.size(), 36);
    EXPECT_EQ(first.id, first.id.toUpper());
    EXPECT_EQ(first.imageFilename, first.id + ".png");
    EXPECT_EQ(first.captureID, QString("AAAA0001"));
    // Mode and capture id come from the session; the second record has no session, and both stay
    // empty there.
    EXPECT_EQ(first.sourceMode, QString("Full Screen"));
    EXPECT_EQ(first.pixelWidth, 1920);
    EXPECT_EQ(first.createdAt, kStart);
    EXPECT_FALSE(second.captureID.has_value());
    EXPECT_FALSE(second.sourceMode.has_value());

    ASSERT_EQ(store->index().items.size(), 2);
    EXPECT_EQ(store->index().items[0].id, second.id);
    // The file is already up to date when the record's task ends; no extra wait is needed.
    EXPECT_EQ(indexOnDisk(), store->index());
    EXPECT_EQ(changed.count(), 2);

    const QImage thumbnail(root + "/thumbnails/" + first.id + ".jpg");
    // 440 / 1920 is about 0.229, and 1080 times that is 247.5, which is cut to 247, not rounded
    // up.
    EXPECT_EQ(thumbnail.size(), QSize(440, 247));
    EXPECT_EQ(QImage(root + "/images/" + first.id + ".png").size(), QSize(1920, 1080));
    struct stat info {};
    // lstat looks at the entry itself, not at a link's target. The mask drops the file type bits
    // and leaves the permissions, which must let only the owner read and write.
    lstat(QFile::encodeName(root + "/images/" + first.id + ".png").constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(CaptureHistoryStoreTest, RecordingTheSameSessionWithinTheHourReplacesTheImages)
{
    auto store = makeStore();
    const CaptureHistoryItem first = record(*store, solidImage(300, 200, qRgb(255, 0, 0)), session("SESSION1"));
    // 600 seconds is well within the hour, so the next record of this session rewrites the item
    // instead of adding one.
    now += 600;
    const CaptureHistoryItem rewritten = record(*store, solidImage(320, 240, qRgb(0, 255, 0)), session("SESSION1"));

    EXPECT_EQ(rewritten.id, first.id);
    EXPECT_EQ(rewritten.createdAt, first.createdAt);
    EXPECT_TRUE(rewritten.isAnnotated);
    EXPECT_EQ(rewritten.pixelWidth, 320);
    ASSERT_EQ(store->index().items.size(), 1);
    EXPECT_EQ(QImage(root + "/images/" + first.id + ".png").pixel(0, 0), qRgb(0, 255, 0));
    // 320 x 240 already fits within 440 x 330, so the thumbnail keeps the size of the new image.
    EXPECT_EQ(QImage(root + "/thumbnails/" + first.id + ".jpg").size(), QSize(320, 240));
    // Exactly one file in each folder: the new pair took over the old names, and no temporary or
    // earlier file stays behind.
    EXPECT_EQ(filesIn("images"), QStringList {first.id + ".png"});
    EXPECT_EQ(filesIn("thumbnails"), QStringList {first.id + ".jpg"});

    // The item is now 4200 seconds old, because the rewrite left createdAt as it was. That is past
    // the hour, so the same session gets a new item.
    now += 3600;
    const CaptureHistoryItem later = record(*store, solidImage(10, 10), session("SESSION1"));
    EXPECT_NE(later.id, first.id);
    EXPECT_EQ(store->index().items[0].id, later.id);
}

TEST_F(CaptureHistoryStoreTest, RewriteChoosesTheRecentItemOfTheSession)
{
    auto store = makeStore();
    const CaptureHistoryItem old = record(*store, solidImage(10, 10), session("S"));
    // More than 3600 seconds, so the second record becomes an item of its own. At the third, the
    // two candidates are 4010 and 10 seconds old.
    now += 4000;
    const CaptureHistoryItem recent = record(*store, solidImage(10, 10), session("S"));
    now += 10;
    const CaptureHistoryItem rewritten = record(*store, solidImage(20, 20), session("S"));
    EXPECT_EQ(rewritten.id, recent.id);
    // A rewrite sets isAnnotated, so the flag tells which of the two items was touched.
    EXPECT_FALSE(store->item(old.id)->isAnnotated);
}

TEST_F(CaptureHistoryStoreTest, AFailedRewriteKeepsTheOldPairWhole)
{
    auto store = makeStore();
    const CaptureHistoryItem first = record(*store, solidImage(300, 200, qRgb(255, 0, 0)), session("S"));
    // Only the JPEG fails while a PNG could still be written. The old image must not be replaced
    // unless its new thumbnail can follow, or the two files would show different captures.
    writeImage = [](const QImage& image, const QString& path, const ImageFormat& format) {
        if (format.isJPEG())
            throw ExportError::writeFailed();
        BackgroundImageWriter::defaultWrite(image, path, format);
    };
    // The first store holds its own copy of the earlier write operation, so a new store is needed
    // to get the failing one. The clock has not moved, so the next record is a rewrite.
    store = makeStore();
    EXPECT_FALSE(waitForTask(store->record(solidImage(50, 50, qRgb(0, 0, 255)), session("S"), 50, 30)).has_value());
    // Compares the whole item, so a changed size or annotation flag would show as well.
    EXPECT_EQ(store->item(first.id), first);
    EXPECT_EQ(QImage(root + "/images/" + first.id + ".png").size(), QSize(300, 200));
    EXPECT_EQ(filesIn("images"), QStringList {first.id + ".png"});
    EXPECT_EQ(filesIn("thumbnails"), QStringList {first.id + ".jpg"});
    EXPECT_FALSE(messages.isEmpty());
}

TEST_F(CaptureHistoryStoreTest, AFailedWriteAddsNothingAndTheNextRecordProceeds)
{
    // Atomic because the write operation runs on pool threads.
    std::atomic<int> calls = 0;
    writeImage = [&calls](const QImage& image, const QString& path, const ImageFormat& format) {
        // Only the very first write throws. The record it belongs to must end without a value, and
        // the queue must still go on to the next one.
        if (calls++ == 0)
            throw ExportError::writeFailed();
        BackgroundImageWriter::defaultWrite(image, path, format);
    };
    auto store = makeStore();
    QStringList announced;
    QObject::connect(store.get(), &CaptureHistoryStore::recordFailed, [&](const QString& reason) { announced << reason; });
    QObject::connect(store.get(), &CaptureHistoryStore::recordWritten, [&] { announced << "written"; });
    EXPECT_FALSE(waitForTask(store->record(solidImage(10, 10), std::nullopt, 50, 30)).has_value());
    EXPECT_TRUE(store->index().items.isEmpty());
    EXPECT_TRUE(filesIn("images").isEmpty());
    const CaptureHistoryItem next = record(*store, solidImage(10, 10));
    EXPECT_EQ(filesIn("images"), QStringList {next.id + ".png"});
    // One list for both signals also checks their order: a single failure with the error's own
    // text, then a single success.
    EXPECT_EQ(announced, (QStringList {ExportError::writeFailed().errorDescription(), "written"}));
}

TEST_F(CaptureHistoryStoreTest, ACaptureWhoseIndexCannotBeWrittenIsAnnouncedAsNotKept)
{
    auto store = makeStore();
    QStringList failures;
    QObject::connect(store.get(), &CaptureHistoryStore::recordFailed, [&](const QString& reason) { failures << reason; });
    // A folder where the index belongs: its files are written, the index that names them is not.
    ASSERT_TRUE(QDir().mkpath(root + "/index.json"));
    // The task still yields an item although the index could not be saved. Its value therefore
    // says that the item is in the store, and recordFailed says that it will not outlast this run;
    // a caller needs both.
    const CaptureHistoryItem kept = record(*store, solidImage(10, 10));
    EXPECT_TRUE(store->item(kept.id).has_value()) << "kept in memory for this run";
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures.value(0).isEmpty());
}

TEST_F(CaptureHistoryStoreTest, RecordsRunOneAtATimeInEnqueueOrder)
{
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
    writeImage = [&](const QImage& image, const QString& path, const ImageFormat& format) {
        mostAtOnce = std::max(mostAtOnce.load(), ++running);
        // Keeps each write busy long enough for a second one, if it were allowed to start, to
        // overlap and raise the count.
        QThread::msleep(20);
        BackgroundImageWriter::defaultWrite(image, path, format);
        --running;
    };
    auto store = makeStore();
    // Both are enqueued before either is waited for; waiting in between would force the order and
    // prove nothing.
    auto firstTask = store->record(solidImage(11, 11), std::nullopt, 50, 30);
    auto secondTask = store->record(solidImage(22, 22), std::nullopt, 50, 30);
    const auto first = waitForTask(std::move(firstTask));
    const auto second = waitForTask(std::move(secondTask));
    ASSERT_TRUE(first && second);
    // Thumbnails go through the same operation, so 1 also means that the two files of one record
    // are not written side by side.
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(store->index().items[0].id, second->id);
    EXPECT_EQ(store->index().items[1].id, first->id);
}

TEST_F(CaptureHistoryStoreTest, ClearingDuringAWriteDiscardsTheNewFiles)
{
    holdFullImageWrites();
    auto store = makeStore();
    auto task = store->record(solidImage(10, 10), std::nullopt, 50, 30);
    // Waits until the worker is inside the write, so that the clearing falls between the start and
    // the end of the record. It only looks at the permit and does not take it.
    spinUntil([&] { return fullImageWriteStarted.available() > 0; });
    // The index is still empty here, as the item is added after its files. Clearing must therefore
    // also reach the record under way, or its item would appear after the user cleared the
    // history.
    store->clearAll();
    fullImageWriteRelease.release();
    EXPECT_FALSE(waitForTask(std::move(task)).has_value());
    EXPECT_TRUE(store->index().items.isEmpty());
    EXPECT_TRUE(filesIn("images").isEmpty());
    EXPECT_TRUE(filesIn("thumbnails").isEmpty());
}

TEST_F(CaptureHistoryStoreTest, AStoreGoneDuringAWriteEndsTheRecordWithNothing)
{
    holdFullImageWrites();
    auto store = makeStore();
    auto task = store->record(solidImage(10, 10), std::nullopt, 50, 30);
    spinUntil([&] { return fullImageWriteStarted.available() > 0; });
    // The worker is still held, so the store goes before the write ends. The write operation uses
    // the fixture and not the store, and can finish without it.
    store.reset();
    fullImageWriteRelease.release();
    // The waiting caller gets an empty result instead of waiting for a store that no longer
    // exists.
    EXPECT_FALSE(waitForTask(std::move(task)).has_value());
    // The files the index never named go at the next start-up.
    EXPECT_TRUE(makeStore()->index().items.isEmpty());
    // The store made above was a temporary and is already gone, so there is no pending count to
    // ask; the folder itself is watched.
    spinUntil([&] { return filesIn("images").isEmpty(); });
}

TEST_F(CaptureHistoryStoreTest, PruneByCountRemovesTheOldestInOneNotification)
{
    auto store = makeStore();
    QList<CaptureHistoryItem> items;
    for (int i = 0; i < 12; ++i) {
        // Prepending gives this list the store's own order, newest first, so equal positions mean
        // the same item.
        items.prepend(record(*store, solidImage(10, 10)));
        now += 1;
    }
    QSignalSpy removed(store.get(), &CaptureHistoryStore::itemsRemoved);
    // Of 12 items the 5 newest stay, positions 0 to 4. The other 7 must come in one signal, not
    // seven.
    store->prune(5, 30);
    ASSERT_EQ(removed.count(), 1);
    const auto ids = removed.at(0).at(0).value<QSet<QString>>();
    EXPECT_EQ(ids.size(), 7);
    for (int i = 5; i < 12; ++i)
        EXPECT_TRUE(ids.contains(items[i].id));
    // Pruned files are deleted in the background; counting them before this reaches zero could
    // find some still there.
    spinUntil([&] { return store->pendingFileDeletionCount() == 0; });
    EXPECT_EQ(filesIn("images").size(), 5);
    EXPECT_EQ(filesIn("thumbnails").size(), 5);
    EXPECT_EQ(indexOnDisk()->items.size(), 5);
}

TEST_F(CaptureHistoryStoreTest, OnlyTheNewestEligibleItemsKeepTheirFullImage)
{
    auto store = makeStore();
    QList<CaptureHistoryItem> items;
    for (int i = 0; i < 15; ++i) {
        items.prepend(record(*store, solidImage(10, 10)));
        now += 1;
    }
    QSignalSpy removed(store.get(), &CaptureHistoryStore::itemsRemoved);
    // With the file gone, its return shows that this prune writes the index even though it removes
    // no item.
    QFile::remove(root + "/index.json");
    store->prune(50, 30);
    // Losing the full image is not a removal: the item stays listed and is shown by its thumbnail.
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(QFile::exists(root + "/index.json"));
    // The fixture's limit is 10 full images, so the 5 oldest of the 15 items have only their
    // thumbnails left.
    EXPECT_EQ(filesIn("images").size(), 10);
    EXPECT_EQ(filesIn("thumbnails").size(), 15);
    EXPECT_FALSE(imageExists(items[14].id));
    // Falls back to the thumbnail when the full image is gone; the load below takes the same way.
    // A 10 x 10 image is not reduced, so its thumbnail has the same size.
    EXPECT_EQ(store->filePath(items[14]), root + "/thumbnails/" + items[14].id + ".jpg");
    EXPECT_EQ(store->filePath(items[0]), root + "/images/" + items[0].id + ".png");
    EXPECT_EQ(waitForTask(store->loadImageAsync(items[14]))->size(), QSize(10, 10));

    // An item without its thumbnail never loses its last image.
    QFile::remove(root + "/thumbnails/" + items[0].id + ".jpg");
    // With a limit of 0 no item is entitled to a full image, so items[0] keeps its own only
    // because its thumbnail is missing.
    auto tight = makeStore(0);
    EXPECT_TRUE(imageExists(items[0].id));
    // Pinning and unpinning puts the item through two flag changes and ends where it began; its
    // last image must survive both, while items[1], which has a thumbnail, loses its full image.
    tight->setPinned(items[0].id, true);
    tight->setPinned(items[0].id, false);
    EXPECT_TRUE(imageExists(items[0].id));
    EXPECT_FALSE(imageExists(items[1].id));
    QFile::remove(root + "/images/" + items[0].id + ".png");
    // With both files gone there is no path to give, although the item is still in the index.
    EXPECT_FALSE(tight->filePath(items[0]).has_value());
}

TEST_F(CaptureHistoryStoreTest, FlaggedItemsAreExemptFromRetention)
{
    auto store = makeStore();
    const CaptureHistoryItem pinnedOld = record(*store, solidImage(10, 10));
    store->setPinned(pinnedOld.id, true);
    // Ten days past the limit of 30, so only the pin keeps the first item through the calls that
    // follow.
    now += 40 * kDay;
    const auto quick = waitForTask(store->addQuickAccessItem(solidImage(10, 10), 1, 30));
    ASSERT_TRUE(quick.has_value());
    EXPECT_TRUE(quick->isQuickAccess);
    EXPECT_FALSE(quick->captureID.has_value());
    const CaptureHistoryItem a = record(*store, solidImage(10, 10));
    now += 1;
    const CaptureHistoryItem b = record(*store, solidImage(10, 10));
    // Flagged items do not use up the count: the one place goes to b, a is dropped, and the two
    // flagged items stay beside it.
    store->prune(1, 30);
    QStringList ids;
    for (const CaptureHistoryItem& item : store->index().items)
        ids.append(item.id);
    EXPECT_EQ(ids, (QStringList {b.id, quick->id, pinnedOld.id}));

    // Taking the flag away removes nothing by itself. The item becomes subject to the limits and
    // goes at the next prune, here because of its age.
    store->setPinned(pinnedOld.id, false);
    EXPECT_TRUE(store->item(pinnedOld.id).has_value());
    store->prune(1, 30);
    EXPECT_FALSE(store->item(pinnedOld.id).has_value());

    store->setQuickAccess(quick->id, false);
    EXPECT_TRUE(store->item(quick->id).has_value());
    // This item is only a second old, so it goes by count: b is newer and takes the single place.
    store->prune(1, 30);
    EXPECT_FALSE(store->item(quick->id).has_value());
}

TEST_F(CaptureHistoryStoreTest, AQuickAccessItemOfADrawingIsStoredAsAnnotated)
{
    auto store = makeStore();
    const std::optional<CaptureHistoryItem> drawing = waitForTask(store->addQuickAccessItem(solidImage(10, 10), 50, 30, true));
    ASSERT_TRUE(drawing.has_value());
    EXPECT_TRUE(drawing->isAnnotated);
    EXPECT_TRUE(drawing->isQuickAccess);
    const std::optional<CaptureHistoryItem> picture = waitForTask(store->addQuickAccessItem(solidImage(10, 10), 50, 30));
    ASSERT_TRUE(picture.has_value());
    EXPECT_FALSE(picture->isAnnotated);
    const std::optional<CaptureHistoryIndex> written = indexOnDisk();
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(written->items.size(), 2);
    // The newest item comes first, so position 0 is the plain picture and position 1 the drawing.
    EXPECT_FALSE(written->items[0].isAnnotated);
    EXPECT_TRUE(written->items[1].isAnnotated);
}

TEST_F(CaptureHistoryStoreTest, FlagChangesWriteOnlyWhenSomethingChanged)
{
    auto store = makeStore();
    const CaptureHistoryItem a = record(*store, solidImage(10, 10));
    const CaptureHistoryItem b = record(*store, solidImage(10, 10));

    store->setPinned(a.id, true);
    // With the file deleted, any write during the next calls would bring it back. Its absence
    // below proves that none of them wrote.
    QFile::remove(root + "/index.json");
    store->setPinned(a.id, true);
    store->setPinned("unknown", true);
    EXPECT_FALSE(store->setQuickAccess("unknown", true).has_value());
    // A known item is returned even when its flag already had that value; only an unknown id gives
    // nothing.
    EXPECT_EQ(store->setQuickAccess(b.id, false)->id, b.id);
    // Returns whether any pin changed. Ids without an item are ignored, and a is pinned already.
    EXPECT_FALSE(store->reconcilePinnedIDs({a.id, "no-such-item"}));
    store->deleteItem("unknown");
    EXPECT_FALSE(QFile::exists(root + "/index.json"));

    // The set is the complete list of pins: b gains one, and a loses its own because it is not
    // named. An empty set, as below, therefore unpins everything.
    EXPECT_TRUE(store->reconcilePinnedIDs({b.id}));
    EXPECT_FALSE(store->item(a.id)->isPinned);
    EXPECT_TRUE(store->item(b.id)->isPinned);
    EXPECT_EQ(indexOnDisk(), store->index());
    EXPECT_TRUE(store->reconcilePinnedIDs({}));
    EXPECT_FALSE(store->item(b.id)->isPinned);
}

TEST_F(CaptureHistoryStoreTest, DeleteAndClearRemoveItemsFilesAndAnnounceIt)
{
    auto store = makeStore();
    const CaptureHistoryItem a = record(*store, solidImage(10, 10));
    const CaptureHistoryItem b = record(*store, solidImage(10, 10));
    QSignalSpy removed(store.get(), &CaptureHistoryStore::itemsRemoved);

    store->deleteItem(a.id);
    // Checked without a wait: the files of a single deleted item are gone when the call returns,
    // whereas clearAll() below is given time to finish.
    EXPECT_FALSE(imageExists(a.id));
    EXPECT_FALSE(thumbnailExists(a.id));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<QSet<QString>>(), QSet<QString> {a.id});
    EXPECT_EQ(indexOnDisk()->items.size(), 1);

    store->clearAll();
    EXPECT_TRUE(store->index().items.isEmpty());
    EXPECT_EQ(indexBytes(), "{\"items\":[]}");
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(1).at(0).value<QSet<QString>>(), QSet<QString> {b.id});
    spinUntil([&] { return store->pendingFileDeletionCount() == 0; });
    EXPECT_TRUE(filesIn("images").isEmpty());

    // Nothing is left to remove, so no second announcement may go out with an empty set.
    store->clearAll();
    EXPECT_EQ(removed.count(), 2);
}

TEST_F(CaptureHistoryStoreTest, StartUpDeletesOnlyFilesTheIndexDoesNotName)
{
    CaptureHistoryItem kept;
    {
        auto store = makeStore();
        kept = record(*store, solidImage(10, 10));
    }
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(root + "/images/stray.png").open(QIODevice::WriteOnly);
    QFile(root + "/thumbnails/stray.jpg").open(QIODevice::WriteOnly);
    QFile(root + "/images/.hidden").open(QIODevice::WriteOnly);
    auto store = makeStore();
    // The stray files are gone but the hidden one stays: start-up deletion passes over dot files
    // even when the index does not name them.
    EXPECT_EQ(filesIn("images"), (QStringList {".hidden", kept.id + ".png"}));
    EXPECT_EQ(filesIn("thumbnails"), QStringList {kept.id + ".jpg"});
}

TEST_F(CaptureHistoryStoreTest, ItemsWhoseImagesAreGoneAreLeftOutAndNeverCostACaptureThatHasThem)
{
    // Twelve items, newest first; a person has removed the files of the six newest.
    QList<CaptureHistoryItem> stored;
    // ITEM-0 is the newest at 10 seconds and ITEM-11 the oldest at 21, so the six items without
    // files are exactly those that a count limit would favour.
    for (int i = 0; i < 12; ++i)
        stored.append(storedItem(QStringLiteral("ITEM-%1").arg(i), 10 + i));
    for (int i = 6; i < 12; ++i) {
        writeFile("images", stored[i].imageFilename);
        writeFile("thumbnails", stored[i].thumbnailFilename());
    }
    // Either file is enough to show an item.
    stored.append(storedItem("THUMBNAIL-ONLY", 100));
    writeFile("thumbnails", "THUMBNAIL-ONLY.jpg");
    stored.append(storedItem("IMAGE-ONLY", 101));
    writeFile("images", "IMAGE-ONLY.png");
    writeIndex(CaptureHistoryIndex {stored}.encode());

    auto store = makeStore();
    const QStringList withFiles {"ITEM-6", "ITEM-7", "ITEM-8", "ITEM-9", "ITEM-10", "ITEM-11", "THUMBNAIL-ONLY", "IMAGE-ONLY"};
    EXPECT_EQ(ids(store->index().items), withFiles);
    EXPECT_EQ(messagesContaining("6 history items without image files left out"), 1) << messages.join('\n').toStdString();

    // One capture with the limit at 5: the four newest captures that have their pictures stay beside it.
    const CaptureHistoryItem added = record(*store, solidImage(10, 10), {}, 5, 30);
    // Had the dead entries stayed, a limit of 5 would have kept the new item with ITEM-0 to ITEM-3
    // and deleted the files of every item that still had them.
    spinUntil([&] { return store->pendingFileDeletionCount() == 0; });
    const QStringList kept {added.id, "ITEM-6", "ITEM-7", "ITEM-8", "ITEM-9"};
    EXPECT_EQ(ids(store->index().items), kept);
    EXPECT_EQ(ids(indexOnDisk()->items), kept);
    for (const QString& id : kept) {
        EXPECT_TRUE(imageExists(id)) << id.toStdString();
        EXPECT_TRUE(thumbnailExists(id)) << id.toStdString();
    }
}

TEST_F(CaptureHistoryStoreTest, ADamagedItemCostsOnlyItselfAndTheIndexIsKeptAside)
{
    const CaptureHistoryItem newer = storedItem("NEWER", 10);
    const CaptureHistoryItem older = storedItem("OLDER", 20);
    for (const CaptureHistoryItem& item : {newer, older}) {
        writeFile("images", item.imageFilename);
        writeFile("thumbnails", item.thumbnailFilename());
    }
    // The damaged item's own picture, which only the damaged index names.
    writeFile("images", "DAMAGED.png");
    // Only the id is spoilt; the entry is valid JSON and still names DAMAGED.png. It stands
    // between two good entries, so reading must go on past it.
    const QByteArray damaged = "{\"items\":[" + itemJson(newer) + ","
                               + itemJson(storedItem("DAMAGED", 15)).replace("\"id\":\"DAMAGED\"", "\"id\":\"../x\"")
                               + "," + itemJson(older) + "]}";
    writeIndex(damaged);
    {
        auto store = makeStore();
        EXPECT_EQ(ids(store->index().items), (QStringList {"NEWER", "OLDER"}));
        EXPECT_EQ(messagesContaining("without 1 damaged entry"), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(root + "/images/DAMAGED.png")) << "no file is deleted on a damaged index's word";
        // Loading alone leaves the damaged file in place; it is this record's index write that
        // moves it aside.
        record(*store, solidImage(5, 5));
    }
    const QStringList aside = QDir(root).entryList({"index.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "the first write sets the damaged file aside";
    QFile kept(root + "/" + aside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // The two good items and the new one. The damaged entry lives on only in the side copy.
    EXPECT_EQ(indexOnDisk()->items.size(), 3);

    // Drops the first store's messages, so the count below speaks for the second load alone.
    messages.clear();
    auto again = makeStore();
    EXPECT_EQ(again->index().items.size(), 3);
    EXPECT_EQ(messagesContaining("damaged"), 0);
    EXPECT_TRUE(QFile::exists(root + "/images/DAMAGED.png")) << "while the side copy exists, start-up deletes nothing";
}

TEST_F(CaptureHistoryStoreTest, HostileOrBrokenIndexesTouchNothingAndAreKeptAside)
{
    // Beside the history folder, so that "../../Documents/report.odt", taken from History/images,
    // leads to a file that really exists. If the name were followed, the file would be lost and
    // the check below would fail.
    const QString outside = temporary.path() + "/Documents";
    QDir().mkpath(outside);
    QFile(outside + "/report.odt").open(QIODevice::WriteOnly);
    // The rest of the entry is well formed, which leaves the filename as the only ground for
    // refusing it.
    const QByteArray item = "{\"id\":\"ID\",\"createdAt\":1,\"imageFilename\":\"%1\",\"pixelWidth\":1,\"pixelHeight\":1,"
                            "\"isPinned\":false,\"isAnnotated\":false}";
    struct Case
    {
        const char* name;
        QByteArray json;
    };
    const Case cases[] = {
        {"dot-dot path", "{\"items\":[" + QByteArray(item).replace("%1", "../../Documents/report.odt") + "]}"},
        {"absolute path", "{\"items\":[" + QByteArray(item).replace("%1", "/etc/hostname") + "]}"},
        {"NUL in name", "{\"items\":[" + QByteArray(item).replace("%1", "a\\u0000b") + "]}"},
        {"truncated", "{\"items\":[{\"id\":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh folder: a side copy from the case before would stop start-up
        // deletion by itself and spoil the count of copies.
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/images");
        QDir().mkpath(root + "/thumbnails");
        QFile(root + "/images/old.png").open(QIODevice::WriteOnly);
        {
            // The inner scope closes the file, so its bytes are on disk before the store reads
            // them.
            QFile index(root + "/index.json");
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            index.write(c.json);
        }
        {
            auto store = makeStore(0);
            EXPECT_TRUE(store->index().items.isEmpty());
            EXPECT_TRUE(QFile::exists(root + "/images/old.png"));
            // The first write keeps the unreadable file beside the new index.
            record(*store, solidImage(5, 5));
            // Prunes by the new index; old.png is not named there and must stay.
            store->prune(0, 30);
        }
        const QStringList aside = QDir(root).entryList({"index.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(root + "/" + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.json);
        // While the side copy exists, start-up deletes nothing.
        auto again = makeStore();
        EXPECT_TRUE(QFile::exists(root + "/images/old.png"));
        EXPECT_TRUE(QFile::exists(outside + "/report.odt"));
    }
}

TEST_F(CaptureHistoryStoreTest, IndexEntriesThatAreNoFileToReadAreRefusedAtOnceAndKeptAside)
{
    // Each would hang the start (a FIFO without a writer) or fill the memory (a 2 GB file) if it were read.
    const QString outside = temporary.path() + "/outside";
    QDir().mkpath(outside);
    ASSERT_EQ(::mkfifo(QFile::encodeName(outside + "/pipe").constData(), 0600), 0);
    // Returns the type of the entry itself: a link is reported as a link, whatever it points to.
    // Zero means that there is nothing at the path.
    const auto mode = [](const QString& path) {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : mode_t(0);
    };
    struct Case
    {
        const char* name;
        std::function<void(const QString& index)> place;
    };
    const Case cases[] = {
        {"FIFO", [](const QString& index) { ASSERT_EQ(::mkfifo(QFile::encodeName(index).constData(), 0600), 0); }},
        {"2 GB file", [](const QString& index) {
             QFile file(index);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(2) << 30));  // sparse: no disk space used
         }},
        {"just over the limit", [](const QString& index) {
             QFile file(index);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte more than allowed, the smallest size that must be refused.
             ASSERT_TRUE(file.resize(CaptureArtifactDirectory::maximumIndexBytes + 1));
         }},
        {"folder", [](const QString& index) { ASSERT_TRUE(QDir().mkpath(index)); }},
        {"link to a FIFO", [&](const QString& index) { ASSERT_TRUE(QFile::link(outside + "/pipe", index)); }},
        {"link to a device", [](const QString& index) { ASSERT_TRUE(QFile::link("/dev/zero", index)); }},
        {"link to nothing", [&](const QString& index) { ASSERT_TRUE(QFile::link(outside + "/gone.json", index)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/images");
        QFile(root + "/images/old.png").open(QIODevice::WriteOnly);
        const QString index = root + "/index.json";
        c.place(index);
        // Taken before the store runs, to be compared with the type of the entry set aside.
        const mode_t placed = mode(index);
        messages.clear();
        {
            auto store = makeStore(0);
            EXPECT_TRUE(store->index().items.isEmpty());
            EXPECT_TRUE(QFile::exists(root + "/images/old.png")) << "nothing is deleted by an index not read";
            EXPECT_TRUE(messages.join('\n').contains("index load failed")) << messages.join('\n').toStdString();
            record(*store, solidImage(5, 5));
        }
        // System is needed because QDir otherwise omits FIFOs and links whose target is missing;
        // AllEntries brings in the folder case.
        const QStringList aside = QDir(root).entryList({"index.json.unreadable-*"}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(mode(root + "/" + aside[0]), placed) << "the entry itself is set aside, as it was";
        // A regular file has taken the place of whatever stood there, so the history can be saved
        // again.
        EXPECT_EQ(mode(index), mode_t(S_IFREG));
        EXPECT_EQ(indexOnDisk()->items.size(), 1);
        auto again = makeStore();
        EXPECT_TRUE(QFile::exists(root + "/images/old.png")) << "while the side entry exists, start-up deletes nothing";
    }
    EXPECT_EQ(mode(outside + "/pipe"), mode_t(S_IFIFO));
    // Writing through the link to nothing would have created this file.
    EXPECT_FALSE(QFile::exists(outside + "/gone.json"));
}

TEST_F(CaptureHistoryStoreTest, AnIndexLinkedElsewhereIsNeitherReadNorWrittenThrough)
{
    CaptureHistoryItem first;
    {
        auto store = makeStore();
        first = record(*store, solidImage(10, 10));
    }
    const QString elsewhere = temporary.path() + "/elsewhere.json";
    // The content stays a valid index that names a real image, so the link is the only reason for
    // the store not to read it.
    ASSERT_TRUE(QFile::rename(root + "/index.json", elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, root + "/index.json"));
    QFile original(elsewhere);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    auto store = makeStore();
    EXPECT_TRUE(store->index().items.isEmpty()) << "a file elsewhere is never taken for our index";
    EXPECT_TRUE(imageExists(first.id)) << "and, unread, it deletes nothing";
    record(*store, solidImage(10, 10));
    EXPECT_FALSE(QFileInfo(root + "/index.json").isSymLink());
    EXPECT_EQ(indexOnDisk()->items.size(), 1);
    EXPECT_EQ(QDir(root).entryList({"index.json.unreadable-*"}, QDir::AllEntries | QDir::System).size(), 1) << "the link is set aside";
    // Opened again after the close above, so reading starts at the first byte of what is there
    // now.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the write never goes through the link";
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(root + "/index.json").constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(CaptureHistoryStoreTest, NothingIsReadWrittenOrDeletedBeforeLoad)
{
    CaptureHistoryItem kept;
    {
        auto store = makeStore();
        kept = record(*store, solidImage(10, 10));
    }
    QFile(root + "/images/stray.png").open(QIODevice::WriteOnly);
    const QByteArray onDisk = indexBytes();

    // Both the stray file and the valid index are in place, so a store that acted too early would
    // either delete the one or change the other.
    auto store = makeUnloadedStore();
    EXPECT_TRUE(store->index().items.isEmpty());
    EXPECT_TRUE(QFile::exists(root + "/images/stray.png"));
    // Whatever is asked meanwhile, the index that another instance may still write stays its own.
    store->prune(0, 0);
    store->clearAll();
    EXPECT_EQ(indexBytes(), onDisk);
    EXPECT_TRUE(imageExists(kept.id));

    QSignalSpy changed(store.get(), &CaptureHistoryStore::indexChanged);
    store->load();
    // The clearing asked for before the load is not made up for afterwards: the item arrives
    // unchanged, with one signal for the whole load.
    EXPECT_EQ(store->index().items, QList<CaptureHistoryItem> {kept});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(root + "/images/stray.png"));
    EXPECT_TRUE(imageExists(kept.id));
}

TEST_F(CaptureHistoryStoreTest, ALinkedImagesFolderIsNeverCleanedThrough)
{
    const QString elsewhere = temporary.path() + "/Pictures";
    QDir().mkpath(elsewhere);
    QFile(elsewhere + "/holiday.png").open(QIODevice::WriteOnly);
    QDir().mkpath(root);
    // Seen through the link, holiday.png looks like an image that no index names, just what
    // start-up deletion removes from a real folder.
    ASSERT_TRUE(QFile::link(elsewhere, root + "/images"));
    auto store = makeStore();
    EXPECT_TRUE(QFile::exists(elsewhere + "/holiday.png"));
    // With start-up above, clearing and pruning are the other two ways by which files get deleted.
    store->clearAll();
    store->prune(0, 0);
    EXPECT_TRUE(QFile::exists(elsewhere + "/holiday.png"));
}

TEST(CaptureHistoryThumbnailTest, FitsWithin440By330WithoutEnlarging)
{
    struct Case
    {
        QSize source;
        QSize expected;
    };
    // The smaller of the two ratios scales both sides, and fractions are cut: 330 x 440 takes
    // 0.75, and 247.5 becomes 247. For 10000 x 10 the height would be 0.44 and is raised to 1, as
    // an image needs at least one row. For 600 x 200 the width comes out just short of 440 and is
    // cut to 439.
    const Case cases[] = {
        {{4000, 3000}, {440, 330}}, {{100, 50}, {100, 50}},   {{10000, 10}, {440, 1}},
        {{330, 440}, {247, 330}},   {{2880, 1800}, {440, 275}}, {{600, 200}, {439, 146}},
    };
    for (const Case& c : cases) {
        const QImage image = solidImage(c.source.width(), c.source.height());
        const QImage thumbnail = CaptureHistoryStore::makeThumbnail(image, 440, 330);
        EXPECT_EQ(thumbnail.size(), c.expected) << c.source.width() << "x" << c.source.height();
    }
    const QImage small = solidImage(100, 50);
    // The same pixel address means that an image which already fits is handed back sharing its
    // data, without a copy.
    EXPECT_EQ(CaptureHistoryStore::makeThumbnail(small, 440, 330).constBits(), small.constBits());
}

TEST(BackgroundImageReaderTest, DecodesTheFirstReadableFileIncludingTallImages)
{
    QTemporaryDir folder;
    const QString text = folder.path() + "/not-an-image.png";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Text under a .png name: the file exists and opens, but decoding it fails.
    file.write("hello");
    file.close();
    const QString tall = folder.path() + "/tall.png";
    // At 4 bytes a pixel this takes 144,000,000 bytes, more than the 128 MB that QImageReader
    // allows by default in recent Qt. With that default left in force, a tall capture like this
    // would not decode.
    QImage image(3000, 12000, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(tall, "PNG", 100));

    // Declared before the reader, which works on one of its pools, and so destroyed after it.
    WorkerPools pools;
    BackgroundImageReader reader(pools.userInitiated());
    EXPECT_FALSE(waitForTask(reader.decodeFirstImage({})).has_value());
    EXPECT_FALSE(waitForTask(reader.decodeFirstImage({text})).has_value());
    // Candidates are tried in order; a missing file and an undecodable one are each passed over,
    // and neither ends the search.
    const auto decoded = waitForTask(reader.decodeFirstImage({folder.path() + "/missing.png", text, tall}));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(3000, 12000));
}

TEST(BackgroundImageReaderTest, ReducesLargerImagesToFitTheAskedSize)
{
    QTemporaryDir folder;
    const QString thumbnail = folder.path() + "/thumbnail.jpg";
    ASSERT_TRUE(solidImage(440, 247).save(thumbnail, "JPEG", 70));
    const QString tall = folder.path() + "/tall.png";
    ASSERT_TRUE(solidImage(300, 1200).save(tall, "PNG"));
    struct Case
    {
        QString path;
        QSize fitWithin;
        QSize expected;
    };
    // Again the smaller ratio decides and fractions are cut. 440 x 247 within 262 x 154 takes 262
    // / 440, about 0.595, giving 147 rows; within 400 x 100 the height decides, giving 178
    // columns. 300 x 1200 takes 154 / 1200, and 38.5 becomes 38.
    const Case cases[] = {
        {thumbnail, QSize(262, 154), QSize(262, 147)},
        {thumbnail, QSize(400, 100), QSize(178, 100)},
        {tall, QSize(262, 154), QSize(38, 154)},
        {thumbnail, QSize(1000, 1000), QSize(440, 247)},  // never enlarged
        {thumbnail, QSize(), QSize(440, 247)},            // no bound: as stored
    };
    WorkerPools pools;
    BackgroundImageReader reader(pools.userInitiated());
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 within %2x%3").arg(c.path).arg(c.fitWithin.width()).arg(c.fitWithin.height()).toStdString());
        const auto decoded = waitForTask(reader.decodeFirstImage({c.path}, c.fitWithin));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->size(), c.expected);
    }
}

/*
 * Checks background image writing by swapping the write operation for a recorder, which logs each
 * call, can throw at a chosen one and otherwise writes a real file through ExportManager. The
 * tests wait for each task to end, then compare the log with the files on disk, so they see both
 * what was attempted and what was left behind. The last test calls the clean-up of old drag files
 * directly, without a writer.
 */
#include "Storage/BackgroundImageWriter.h"
#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "Utilities/CancellationError.h"
#include "Utilities/L10n.h"

#include "Utilities/WaitForTask.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <sys/stat.h>
#include <utime.h>

namespace {

struct WriteCall {
    QString path;
    ImageFormat format;
    QSize size;
    bool onMainThread;
};

// Records every write and optionally fails the n-th one.
struct RecordingWriter {
    // The writer is given the pool itself, which cannot be copied, so the recorder must outlive
    // the writes it started.
    std::shared_ptr<QThreadPool> pool = std::make_shared<QThreadPool>();
    std::shared_ptr<std::vector<WriteCall>> calls = std::make_shared<std::vector<WriteCall>>();
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    // Counted from 0, so -1 matches no call and every write goes through.
    int failingCall = -1;

    // The operation holds the shared list and mutex, not the recorder, so all writers made here
    // add to one log. The failing index is copied, so it must be set before this is called. The
    // "main" thread is whichever thread calls this.
    BackgroundImageWriter writer() const
    {
        auto sharedCalls = this->calls;
        auto sharedMutex = this->mutex;
        const int failing = failingCall;
        QThread* mainThread = QThread::currentThread();
        return BackgroundImageWriter {*pool, [=](const QImage& image, const QString& path, const ImageFormat& format) {
            // Held through the file write too, so writes sharing this log run one at a time.
            std::lock_guard lock(*sharedMutex);
            sharedCalls->push_back({path, format, image.size(), QThread::currentThread() == mainThread});
            // The call is logged before it may throw, so a failed attempt still counts: the first
            // makes the size 1, its index 0, and fails if failingCall is 0.
            if (int(sharedCalls->size()) - 1 == failing)
                throw ExportError::writeFailed();
            ExportManager::writeImage(image, path, format);
        }};
    }
};

QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Sets the access and modification times of the entry itself: lutimes does not follow a link, so
// an old link can point to a fresh target.
void setModificationTime(const QString& path, qint64 secondsAgo)
{
    struct timeval times[2];
    const qint64 when = QDateTime::currentSecsSinceEpoch() - secondsAgo;
    times[0] = times[1] = {static_cast<time_t>(when), 0};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0);
}

class BackgroundImageWriterTest : public ::testing::Test
{
protected:
    // The drag file test matches English words in the file name, so the language is fixed.
    void SetUp() override { L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")}); }
    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(BackgroundImageWriterTest, WritesOffTheMainThread)
{
    RecordingWriter recorder;
    const QString path = m_folder.filePath("shot.jpg");
    waitForTask(recorder.writer().write(solidImage(8, 6), path, ImageFormat::jpeg(0.9)));
    ASSERT_EQ(recorder.calls->size(), 1u);
    EXPECT_FALSE(recorder.calls->front().onMainThread);
    EXPECT_EQ(recorder.calls->front().format, ImageFormat::jpeg(0.9));
    EXPECT_EQ(QImage(path).size(), QSize(8, 6));
}

TEST_F(BackgroundImageWriterTest, ErrorsAndCancellationReachTheCaller)
{
    RecordingWriter failing;
    failing.failingCall = 0;
    EXPECT_THROW(waitForTask(failing.writer().write(solidImage(4, 4), m_folder.filePath("x.png"), ImageFormat::png())),
        ExportError);

    RecordingWriter recorder;
    CancellationToken token;
    // Cancelled before the write is asked for, so the outcome does not depend on timing.
    token.cancel();
    EXPECT_THROW(
        waitForTask(recorder.writer().write(solidImage(4, 4), m_folder.filePath("y.png"), ImageFormat::png(), token)),
        CancellationError);
    EXPECT_TRUE(recorder.calls->empty());
    EXPECT_FALSE(QFile::exists(m_folder.filePath("y.png")));
}

TEST_F(BackgroundImageWriterTest, HistoryImagesArePngThenJpegThumbnail)
{
    RecordingWriter recorder;
    const auto halve = [](const QImage& image) { return image.scaled(image.size() / 2); };
    waitForTask(recorder.writer().writeHistoryImages(
        solidImage(40, 20), m_folder.filePath("full.png"), m_folder.filePath("thumb.jpg"), halve));
    ASSERT_EQ(recorder.calls->size(), 2u);
    EXPECT_EQ((*recorder.calls)[0].format, ImageFormat::png());
    EXPECT_EQ((*recorder.calls)[1].format, ImageFormat::jpeg(0.7));
    EXPECT_EQ((*recorder.calls)[1].size, QSize(20, 10));

    // The full image is written first; when that fails, the thumbnail is not even tried, hence a
    // single logged call.
    RecordingWriter failing;
    failing.failingCall = 0;
    EXPECT_THROW(waitForTask(failing.writer().writeHistoryImages(
                     solidImage(40, 20), m_folder.filePath("f2.png"), m_folder.filePath("t2.jpg"), halve)),
        ExportError);
    EXPECT_EQ(failing.calls->size(), 1u);
    EXPECT_FALSE(QFile::exists(m_folder.filePath("t2.jpg")));
}

TEST_F(BackgroundImageWriterTest, DragFilesAreNamedAndKeptPrivately)
{
    RecordingWriter recorder;
    const QString first = waitForTask(recorder.writer().writeTemporaryDragImageFile(solidImage(4, 4), ImageFormat::png()));
    const QString second = waitForTask(recorder.writer().writeTemporaryDragImageFile(solidImage(4, 4), ImageFormat::png()));
    EXPECT_NE(first, second);
    const QFileInfo info(first);
    EXPECT_EQ(info.absolutePath(), ExportManager::temporaryDragFolder());
    EXPECT_TRUE(info.absolutePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // The time goes down to the second only, so two files written within one second differ by
    // their eight hex digits.
    EXPECT_TRUE(QRegularExpression(R"(^Screenshot \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d [0-9A-F]{8}\.png$)")
                    .match(info.fileName())
                    .hasMatch())
        << info.fileName().toStdString();
    // lstat looks at the entry itself, not at a link's target; the mask keeps the permission bits,
    // which must allow the owner alone.
    struct stat folder {};
    ASSERT_EQ(::lstat(QFile::encodeName(info.absolutePath()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(QImage(first).size(), QSize(4, 4));
}

TEST_F(BackgroundImageWriterTest, FailedDragWriteLeavesNoFile)
{
    RecordingWriter failing;
    failing.failingCall = 0;
    // The file name is partly unpredictable, so the path to check is taken from the recorder's
    // log.
    const BackgroundImageWriter writer {*failing.pool, [&](const QImage& image, const QString& path, const ImageFormat& format) {
        ExportManager::writeImage(image, path, format);  // the file exists ...
        failing.writer().writeOperation(image, path, format);  // ... and then the write fails
    }};
    EXPECT_THROW(waitForTask(writer.writeTemporaryDragImageFile(solidImage(4, 4), ImageFormat::jpeg(0.9))), ExportError);
    ASSERT_EQ(failing.calls->size(), 1u);
    EXPECT_FALSE(QFile::exists(failing.calls->front().path));
}

TEST_F(BackgroundImageWriterTest, CleaningRemovesOnlyOldVisibleEntriesAndNeverFollowsLinks)
{
    const QDir folder(m_folder.path());
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.png");
    QFile(victim).open(QIODevice::WriteOnly);
    QDir(outside.path()).mkdir("victim-folder");
    QFile(outside.filePath("victim-folder/inner.png")).open(QIODevice::WriteOnly);

    for (const char* name : {"old.png", "fresh.png", ".hidden-old.png"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    folder.mkdir("old-folder");
    QFile::link(victim, folder.filePath("old-link.png"));
    QFile::link(outside.filePath("victim-folder"), folder.filePath("old-folder-link"));

    // One second either side of the 86400-second limit: 86401 is old enough to go, 86399 is not.
    setModificationTime(folder.filePath("old.png"), 86401);
    setModificationTime(folder.filePath("fresh.png"), 86399);
    setModificationTime(folder.filePath(".hidden-old.png"), 90000);
    setModificationTime(folder.filePath("old-folder"), 90000);
    setModificationTime(folder.filePath("old-link.png"), 90000);
    setModificationTime(folder.filePath("old-folder-link"), 90000);

    ExportManager::cleanupTemporaryDragFiles(folder.path(), QDateTime::currentDateTime().addSecs(-86400));

    // Without the Hidden and System filters, hidden files and dangling links would be missing from
    // the list.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {".hidden-old.png", "fresh.png"}));
    EXPECT_TRUE(QFile::exists(victim));
    // This file would be lost if the clean-up emptied the linked folder instead of removing just
    // the link.
    EXPECT_TRUE(QFile::exists(outside.filePath("victim-folder/inner.png")));
}

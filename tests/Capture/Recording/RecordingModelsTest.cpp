/*
 * Checks the small rules of recording first (pixel lengths, time texts, bit rates, names, error
 * texts), mostly through tables of input and expected value, then how a finished movie is copied
 * to its destination. The copy tests build real files in a temporary folder, run the copy, and
 * read back the returned path, the bytes at the destination and any hidden leftovers. Some go
 * through the task version on a worker pool, others through the synchronous one. Two tests change
 * state outside themselves, the preferred language and the user-dirs file, and undo it at their
 * end, since other tests compare exact English texts.
 */
#include "Capture/Recording/MovieRecordingFileWriter.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingExportManager.h"
#include "Capture/Recording/RecordingLifecycleState.h"
#include "Capture/Recording/RecordingTimestampText.h"
#include "Capture/Recording/RecordingVideoGeometry.h"
#include "Utilities/L10n.h"
#include "Utilities/WaitForTask.h"
#include "support/FullFileSystem.h"
#include "support/TestPlatform.h"
#include "Utilities/WorkerPools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened gives the same empty result as an empty file, so compare only
// against non-empty contents, where both cases fail the check.
QByteArray recordingFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Existing contents are truncated. A failed ASSERT leaves only this helper, not the calling test,
// which runs on with the failure recorded. The bytes are flushed and the file closed when `file`
// goes out of scope, so callers can copy or stat it straight away.
void writeRecordingFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The hidden copies a safe copy may leave in `folder`.
QStringList hiddenCopies(const QString& folder)
{
    // QDir leaves out names with a leading dot unless QDir::Hidden is given; without it this list
    // would be empty and the leftover checks would pass whatever happened.
    return QDir(folder).entryList({QStringLiteral(".*.vellumix-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// The length is rounded to the nearest whole number first, then an odd result goes up by one, with
// 2 as the minimum: 2.4 becomes 2 and stays, 2.5 becomes 3 and then 4, 1081.49 becomes 1081 and
// then 1082.
TEST(RecordingModelsTest, EvenPixelLengths)
{
    const std::vector<std::pair<double, qint64>> cases {
        {0, 2}, {-5, 2}, {1, 2}, {2.4, 2}, {2.5, 4}, {3, 4}, {641, 642}, {1919.6, 1920}, {1080, 1080}, {1081.49, 1082}};
    for (const auto& [length, expected] : cases)
        EXPECT_EQ(RecordingVideoGeometry::evenPixelLength(length), expected) << length;
}

// Fractions of a second are cut off, not rounded, and minutes run on past 59 instead of turning
// into hours: 3665 s is 61 × 60 + 5, so "61:05".
TEST(RecordingModelsTest, TimestampTexts)
{
    const std::vector<std::pair<double, QString>> cases {
        {0, "00:00"}, {0.99, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {61.99, "01:01"}, {3600, "60:00"}, {3665, "61:05"},
        {3725, "62:05"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(recordingTimestampText(seconds), text) << seconds;
}

// The unclamped rate is width × height × frame rate ÷ 10, held between 4,000,000 and 30,000,000.
// For 1920 x 1080 at 30 that is 62,208,000 ÷ 10 = 6,220,800, which lies inside the range and
// passes unchanged.
TEST(RecordingModelsTest, AverageBitRateIsClamped)
{
    struct Case {
        qint64 width, height;
        int frameRate;
        qint64 bitRate;
    };
    const std::vector<Case> cases {
        {1280, 720, 30, 4000000},    // 2,764,800 raised
        {1920, 1080, 30, 6220800},
        {2880, 1800, 30, 15552000},
        {5120, 2880, 30, 30000000},  // 44,236,800 lowered
        {5120, 2880, 0, 4000000},    // a frame rate of 0 counts as 1: 1,474,560 raised
        {3840, 2160, 1, 4000000},
        {3840, 2160, 60, 30000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieRecordingFileWriter::averageBitRate(c.width, c.height, c.frameRate), c.bitRate)
            << c.width << "x" << c.height << "@" << c.frameRate;
}

TEST(RecordingModelsTest, FileNameAndLifecycleValues)
{
    const QDateTime date(QDate(2025, 3, 4), QTime(9, 5, 7));
    EXPECT_EQ(RecordingExportManager::generateFilename(date), "Recording 2025-03-04 at 09.05.07.mov");
    // Milliseconds don't count, so two recordings begun within the same second get the same name.
    EXPECT_EQ(RecordingExportManager::generateFilename(date.addMSecs(999)), RecordingExportManager::generateFilename(date));

    // The raw values 0 to 4 must survive the round trip; the numbers just outside, -1 and 5, give
    // an empty optional.
    for (int raw = 0; raw <= 4; ++raw)
        EXPECT_EQ(RecordingLifecycle::rawValue(*RecordingLifecycle::fromRawValue(raw)), raw);
    EXPECT_FALSE(RecordingLifecycle::fromRawValue(-1));
    EXPECT_FALSE(RecordingLifecycle::fromRawValue(5));

    EXPECT_EQ(RecordingError::recordingFailed(RecordingError::noFrames).errorDescription(),
              "Recording failed: Recording did not produce any frames.");
    EXPECT_EQ(RecordingError::noDisplay().errorDescription(), "No display found for screen recording.");
    EXPECT_EQ(RecordingError::destinationUnavailable().errorDescription(), "Cannot locate a save destination for the recording.");
}

TEST(RecordingModelsTest, ChineseNameAndTexts)
{
    L10n::overridePreferredLanguagesForTesting({"zh-Hans-CN"});
    const QDateTime date(QDate(2025, 3, 4), QTime(9, 5, 7));
    const QString name = RecordingExportManager::generateFilename(date);
    EXPECT_TRUE(name.endsWith(".mov"));
    EXPECT_FALSE(name.startsWith("Recording "));
    EXPECT_TRUE(name.contains("2025")) << name.toStdString();
    const QString failure = RecordingError::recordingFailed(RecordingError::destinationExists).errorDescription();
    EXPECT_FALSE(failure.contains("Recording")) << failure.toStdString();
    // The override outlasts this test, so English is put back. The checks above are EXPECTs, which
    // carry on after a failure, so this line is still reached.
    L10n::overridePreferredLanguagesForTesting({"en-US"});
}

TEST(RecordingModelsTest, TheDefaultFolderIsMadeWhenMissingOrElseUnavailable)
{
    QTemporaryDir home;
    QFile plain(home.filePath(QStringLiteral("plain file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        QString desktop;
        bool made;
    };
    const std::vector<Case> cases {
        {home.filePath(QStringLiteral("My Desktop/Recordings")), true},
        {home.filePath(QStringLiteral("plain file/Desktop")), false},  // a file where a folder would go
    };
    // The desktop folder is steered through this file, so the test relies on XDG_CONFIG_HOME being
    // set for the test process.
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    for (const Case& c : cases) {
        QFile dirs(userDirs);
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(c.desktop).toUtf8());
        // Closing flushes the buffered line to disk; the lookup below reads the file by itself and
        // could otherwise find it empty.
        dirs.close();
        if (c.made) {
            EXPECT_EQ(RecordingExportManager::defaultRecordingDirectory(), c.desktop);
            EXPECT_TRUE(QFileInfo(c.desktop).isDir());
        } else {
            // Caught by hand because the error's value is compared, not just its type. ADD_FAILURE
            // covers the case where nothing is thrown.
            try {
                RecordingExportManager::defaultRecordingDirectory();
                ADD_FAILURE() << "a folder where a file is";
            } catch (const RecordingError& error) {
                EXPECT_EQ(error, RecordingError::destinationUnavailable());
            }
        }
    }
    // The desktop named in it lies in `home`, which is deleted when the test ends.
    QFile::remove(userDirs);
}

TEST(RecordingModelsTest, SafeCopyOntoTheSameFileCopiesNothing)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording.mov");
    writeRecordingFile(movie, "movie bytes");
    const QString hardLink = folder.filePath("hard link.mov");
    const QString symbolicLink = folder.filePath("link.mov");
    ASSERT_EQ(::link(QFile::encodeName(movie).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_TRUE(QFile::link(movie, symbolicLink));

    // Four ways to name one file: the same path, another spelling of it, a hard link and a
    // symbolic link. Each time the source path comes back, not the target, which tells the caller
    // where the movie is.
    for (const QString& target : {movie, folder.filePath("./Recording.mov"), hardLink, symbolicLink}) {
        EXPECT_EQ(waitForTask(RecordingExportManager::copySafely(testPools().userInitiated(), movie, target)), movie)
            << target.toStdString();
        EXPECT_EQ(recordingFileBytes(movie), "movie bytes");
    }
    EXPECT_TRUE(hiddenCopies(folder.path()).isEmpty());
    // The link itself must survive too; a link to a different file is replaced instead, as a later
    // test shows.
    EXPECT_TRUE(QFileInfo(symbolicLink).isSymLink());
}

TEST(RecordingModelsTest, SafeCopyOntoANewAndAnExistingFile)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording.mov");
    writeRecordingFile(movie, QByteArray(300000, 'm'));

    const QString fresh = folder.filePath("copy.mov");
    EXPECT_EQ(waitForTask(RecordingExportManager::copySafely(testPools().userInitiated(), movie, fresh)), fresh);
    EXPECT_EQ(recordingFileBytes(fresh), QByteArray(300000, 'm'));

    const QString existing = folder.filePath("older.mov");
    writeRecordingFile(existing, "older contents, longer than nothing");
    EXPECT_EQ(RecordingExportManager::copySafelySynchronously(movie, existing), existing);
    EXPECT_EQ(recordingFileBytes(existing), QByteArray(300000, 'm'));
    EXPECT_TRUE(hiddenCopies(folder.path()).isEmpty());
}

TEST(RecordingModelsTest, SafeCopyReplacesWhatIsAtTheNameNeverWritingThroughIt)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording.mov");
    writeRecordingFile(movie, "movie bytes");

    // A link at the chosen name is replaced by the copy; the file it points to stays as it was.
    const QString elsewhere = folder.filePath("someone else's.mov");
    writeRecordingFile(elsewhere, "other bytes");
    const QString link = folder.filePath("link.mov");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    EXPECT_EQ(RecordingExportManager::copySafelySynchronously(movie, link), link);
    // Needed besides the byte check below, because reading through a link left in place would also
    // give "movie bytes" if the copy had been written into the file behind it.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(recordingFileBytes(link), "movie bytes");
    EXPECT_EQ(recordingFileBytes(elsewhere), "other bytes");

    // A replaced file keeps its permissions: a movie kept private stays private.
    const QString privateMovie = folder.filePath("private.mov");
    writeRecordingFile(privateMovie, "older");
    ASSERT_EQ(::chmod(QFile::encodeName(privateMovie).constData(), 0600), 0);
    EXPECT_EQ(RecordingExportManager::copySafelySynchronously(movie, privateMovie), privateMovie);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(privateMovie).constData(), &status), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(recordingFileBytes(privateMovie), "movie bytes");
    EXPECT_TRUE(hiddenCopies(folder.path()).isEmpty());
}

TEST(RecordingModelsTest, SafeCopyOntoAFullDiskKeepsTheFileThere)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("Recording.mov");
    writeRecordingFile(movie, QByteArray(200000, 'm'));
    const QString diskFolder = folder.filePath("disk");
    // Declared after `folder`, so it is destroyed before the temporary folder around it is
    // removed.
    const FullFileSystem disk(diskFolder, 256 * 1024, 64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // Written only after the mount, so that the older file lies on the small disk and the copy has
    // to compete with it for space.
    const QString existing = diskFolder + "/older.mov";
    writeRecordingFile(existing, "older contents");

    EXPECT_THROW(RecordingExportManager::copySafelySynchronously(movie, existing), std::system_error);
    EXPECT_EQ(recordingFileBytes(existing), "older contents");
    EXPECT_TRUE(hiddenCopies(diskFolder).isEmpty());
    // With no older file to keep, a failed copy must leave nothing under the new name, not even a
    // partial movie.
    EXPECT_THROW(RecordingExportManager::copySafelySynchronously(movie, diskFolder + "/new.mov"), std::system_error);
    EXPECT_FALSE(QFileInfo::exists(diskFolder + "/new.mov"));
    EXPECT_TRUE(hiddenCopies(diskFolder).isEmpty());
}

// Covers a failure while reading the source and one while creating the copy. The second goes
// through the task version, so it also checks that an error raised on the worker pool reaches the
// waiting caller as the same std::system_error.
TEST(RecordingModelsTest, FailedSafeCopyKeepsTheDestination)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath("older.mov");
    writeRecordingFile(existing, "older contents");
    // A folder as the source: reading it fails after the hidden file was made.
    const QString unreadable = folder.filePath("a folder.mov");
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_THROW(RecordingExportManager::copySafelySynchronously(unreadable, existing), std::system_error);
    EXPECT_EQ(recordingFileBytes(existing), "older contents");
    EXPECT_TRUE(hiddenCopies(folder.path()).isEmpty());

    // A destination folder that does not exist.
    EXPECT_THROW(waitForTask(RecordingExportManager::copySafely(testPools().userInitiated(), existing,
                                                                folder.filePath("missing/copy.mov"))),
                 std::system_error);
}

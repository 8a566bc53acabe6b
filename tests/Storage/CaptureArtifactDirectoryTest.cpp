/*
 * Exercises the artifact store against real files in a temporary directory and judges it by what
 * is left on disk and by the messages it reports. Each test builds its own folder tree, calls the
 * store, then checks files, permission bits and the collected messages. Silence counts as a result
 * too: a normal run must add no message, while a refused or failed step must add exactly the
 * expected ones.
 */
#include "History/CaptureArtifactDirectory.h"
#include "History/CaptureHistoryIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

int mode(const QString& path)
{
    struct stat info {};
    // lstat describes a link itself, not its target. If the call fails, the zeroed struct yields
    // mode 0, which matches none of the expected modes.
    lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

class CaptureArtifactDirectoryTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    QString root = temporary.path() + QStringLiteral("/app/History");
    QStringList messages;
    // Members are built in declaration order, so root and messages must stay above the directory
    // that uses them.
    CaptureArtifactDirectory directory {root, {"images", "thumbnails"}, [this](const QString& m) { messages.append(m); }};
};

}  // namespace

TEST_F(CaptureArtifactDirectoryTest, FirstLaunchCreatesPrivateFoldersAndReadsAnEmptyIndex)
{
    EXPECT_FALSE(QFileInfo::exists(root));
    // Loading comes before the folders exist: a missing index counts as empty, not as a parse
    // failure.
    const auto loaded = directory.loadIndex(CaptureHistoryIndex {});
    EXPECT_FALSE(loaded.parseFailed);
    EXPECT_TRUE(loaded.index.items.isEmpty());
    directory.ensureDirectories();
    EXPECT_EQ(mode(root), 0700);
    EXPECT_EQ(mode(root + "/images"), 0700);
    EXPECT_EQ(mode(root + "/thumbnails"), 0700);
    directory.collectGarbage("images", {});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(CaptureArtifactDirectoryTest, PersistRecreatesADeletedFolderAndWritesAPrivateIndex)
{
    directory.ensureDirectories();
    // Removes the whole root, so persist has to rebuild the subfolders as well as write the index.
    QDir(root).removeRecursively();
    CaptureHistoryIndex index;
    index.items.append(CaptureHistoryItem {"A", {}, 5, "A.png", 1, 1, {}, false, false, false});
    directory.persist(index);
    EXPECT_TRUE(QFileInfo(root + "/images").isDir());
    EXPECT_EQ(mode(directory.indexPath()), 0600);
    const auto loaded = directory.loadIndex(CaptureHistoryIndex {});
    EXPECT_EQ(loaded.index, index);
}

TEST_F(CaptureArtifactDirectoryTest, UnreadableIndexFailsOnceAndStaysUntouched)
{
    directory.ensureDirectories();
    // The JSON breaks off inside the array, so it cannot be parsed.
    touch(directory.indexPath(), "{\"items\":[");
    const auto loaded = directory.loadIndex(CaptureHistoryIndex {});
    EXPECT_TRUE(loaded.parseFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("index load failed at " + directory.indexPath() + ", GC skipped: "));
    QFile file(directory.indexPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"items\":[");

    EXPECT_FALSE(directory.hasUnreadableIndexAside());
    EXPECT_TRUE(directory.moveUnreadableIndexAside());
    EXPECT_FALSE(QFileInfo::exists(directory.indexPath()));
    EXPECT_TRUE(directory.hasUnreadableIndexAside());
}

TEST_F(CaptureArtifactDirectoryTest, GarbageCollectionKeepsReferencedAndHiddenEntries)
{
    directory.ensureDirectories();
    touch(root + "/images/keep.png");
    touch(root + "/images/.hidden");
    touch(root + "/images/stray.png");
    touch(root + "/images/folder/inner.png");
    const QString outside = temporary.path() + "/outside.txt";
    touch(outside);
    // The link lies in the collected folder but its target does not: collection must delete the
    // link and leave the target.
    QFile::link(outside, root + "/images/link-to-outside");

    directory.collectGarbage("images", {"keep.png"});
    EXPECT_EQ(QDir(root + "/images").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList {".hidden", "keep.png"}));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(CaptureArtifactDirectoryTest, GarbageCollectionNeverWorksThroughALinkedFolder)
{
    const QString elsewhere = temporary.path() + "/elsewhere";
    touch(elsewhere + "/precious.odt");
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(elsewhere, root + "/images"));
    directory.collectGarbage("images", {});
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/precious.odt"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("GC listing failed at " + root + "/images: "));

    messages.clear();
    // Only root and the images link were made here, so the thumbnails folder is missing, and
    // collection reports that instead of passing over it.
    directory.collectGarbage("thumbnails", {});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("GC listing failed at " + root + "/thumbnails: "));
}

TEST_F(CaptureArtifactDirectoryTest, RemoveFileRefusesUnsafeNamesAndIgnoresMissingFiles)
{
    directory.ensureDirectories();
    const QString outside = temporary.path() + "/app/secret.txt";
    touch(outside);
    // From images, "../../secret.txt" leads to app/secret.txt, the file made above. The explicit
    // length 3 keeps the zero byte inside the last name.
    for (const QString& name : {QStringLiteral("../../secret.txt"), QStringLiteral(".."), QString(), QString::fromUtf8("a\0b", 3)}) {
        directory.removeFile(name, "images");
    }
    // Here the folder argument climbs out instead of the name. With the four names above, that
    // makes five messages.
    directory.removeFile("secret.txt", "..");
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(messages.size(), 5);
    for (const QString& message : messages)
        EXPECT_TRUE(message.startsWith("remove failed at ")) << message.toStdString();

    messages.clear();
    directory.removeFile("missing.png", "images");
    EXPECT_TRUE(messages.isEmpty());
}

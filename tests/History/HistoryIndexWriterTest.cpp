#include "History/HistoryIndexWriter.h"

#include "Utilities/WaitForTask.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

CaptureHistoryIndex indexNaming(const QString& id)
{
    CaptureHistoryIndex index;
    index.items.append({id, {}, 800000000.0, id + QStringLiteral(".png"), 10, 10, {}, false, false, false});
    return index;
}

}  // namespace

TEST(HistoryIndexWriterTest, AnOlderSnapshotNeverReplacesANewerOne)
{
    QTemporaryDir folder;
    QStringList messages;
    const CaptureArtifactDirectory storage(folder.path() + QStringLiteral("/History"),
                                           {QStringLiteral("images"), QStringLiteral("thumbnails")},
                                           [&](const QString& message) { messages.append(message); });
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore release;
    // Holds the pool's only thread, so the background write below is still waiting when the newer one is made.
    pool.start([&release] { release.acquire(); });
    HistoryIndexWriter writer(storage, pool);

    QCoro::Task<QString> pending = writer.writeInBackground(indexNaming(QStringLiteral("OLDER")));
    writer.writeNow(indexNaming(QStringLiteral("NEWER")));
    EXPECT_EQ(storage.loadIndex(CaptureHistoryIndex {}).index, indexNaming(QStringLiteral("NEWER")));
    release.release();
    waitForTask(std::move(pending));
    EXPECT_EQ(storage.loadIndex(CaptureHistoryIndex {}).index, indexNaming(QStringLiteral("NEWER")));

    // A background write asked for last is the newest and lands, after the work it carries.
    bool removedFirst = false;
    waitForTask(writer.writeInBackground(indexNaming(QStringLiteral("LATEST")), [&] { removedFirst = true; }));
    EXPECT_TRUE(removedFirst);
    EXPECT_EQ(storage.loadIndex(CaptureHistoryIndex {}).index, indexNaming(QStringLiteral("LATEST")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

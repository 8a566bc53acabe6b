/*
 * Checks the order of calls PersistentOverlayLifecycle makes on its host while restoring overlays,
 * when stored items are removed, and after the host is gone. The recording host turns each call
 * into a line of text and serves a prepared selection, so a test compares one list of strings.
 * Real history stores in a temporary folder supply the itemsRemoved signal, and the event loop has
 * to be turned before a removal reaches the host.
 */
#include "History/CaptureHistoryStore.h"
#include "History/PersistentOverlayLifecycle.h"

#include "Utilities/WaitForTask.h"
#include "support/TestPlatform.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Record
{
    QString id;
};

// Writes down every call the lifecycle makes.
class RecordingHost : public QObject, public PersistentOverlayHost<Record>
{
public:
    QStringList calls;
    PersistentOverlaySelection<Record> selection;
    QSet<QString> unreadable;

    void restackOverlays() override { calls.append("restack"); }
    void closeOverlays(const QSet<QString>& ids) override { calls.append("close " + QStringList(ids.values()).join(',')); }
    PersistentOverlaySelection<Record> persistedOverlaySelection() override { return selection; }
    QCoro::Task<std::optional<QImage>> loadOverlayImage(Record record) override
    {
        // Logged before the readability check, so a failed load shows up in the call list too.
        calls.append("load " + record.id);
        if (unreadable.contains(record.id))
            co_return std::nullopt;
        QImage image(2, 2, QImage::Format_RGB32);
        co_return image;
    }
    void discardPersistedOverlay(const Record& record) override { calls.append("discard " + record.id); }
    void finishRestoringOverlays(const QSet<QString>& ids) override
    {
        // QSet has no fixed iteration order; sorting makes the text comparable. This is why
        // "finish new,old" is expected although "old" is restored first.
        QStringList sorted = ids.values();
        sorted.sort();
        calls.append("finish " + sorted.join(','));
    }
};

// Several passes let an event posted during one pass be handled in a later one. Tests that expect
// no call rely on this too.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class PersistentOverlayLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        history.load();
        otherHistory.load();
    }

    // Declared before the stores because their paths are built from it, and so destroyed after
    // them.
    QTemporaryDir temporary;
    CaptureHistoryStore history {temporary.path() + "/History", testPools()};
    CaptureHistoryStore otherHistory {temporary.path() + "/Other", testPools()};
};

TEST_F(PersistentOverlayLifecycleTest, RestoreDiscardsSurplusFirstThenShowsInOrderAndFinishesOnce)
{
    RecordingHost host;
    // The first list holds the records to show, the second the surplus ones to discard without
    // loading.
    host.selection = {{{"old"}, {"missing"}, {"new"}}, {{"surplus1"}, {"surplus2"}}};
    host.unreadable = {"missing"};
    PersistentOverlayLifecycle<Record> lifecycle(&host, &host, &history, nullptr);
    QStringList presented;
    waitForTask(lifecycle.restorePersistedOverlays([&](const Record& record, const QImage&) { presented.append(record.id); }));
    // "missing" loads as nullopt, so it is discarded at that point, before "new" is loaded, and is
    // absent from both the finish set and the presented list.
    EXPECT_EQ(host.calls, (QStringList {"discard surplus1", "discard surplus2", "load old", "load missing", "discard missing",
                                        "load new", "finish new,old"}));
    EXPECT_EQ(presented, (QStringList {"old", "new"}));

    // Nothing stored: no present, one finish with nothing.
    host.calls.clear();
    host.selection = {};
    waitForTask(lifecycle.restorePersistedOverlays([&](const Record&, const QImage&) { presented.append("?"); }));
    EXPECT_EQ(host.calls, QStringList {"finish "});
    // Still the two from the first restore, so the second presented nothing.
    EXPECT_EQ(presented.size(), 2);
}

TEST_F(PersistentOverlayLifecycleTest, RemovalsFromItsOwnStoreReachTheHostOnALaterTurn)
{
    RecordingHost host;
    PersistentOverlayLifecycle<Record> lifecycle(&host, &host, &history, nullptr);
    // The lifecycle was given `history`, so a removal in the other store must not close anything
    // here.
    emit otherHistory.itemsRemoved({"A"});
    settle();
    EXPECT_TRUE(host.calls.isEmpty());
    emit history.itemsRemoved({"B"});
    EXPECT_TRUE(host.calls.isEmpty());  // not inside the notification itself
    settle();
    EXPECT_EQ(host.calls, QStringList {"close B"});
}

TEST_F(PersistentOverlayLifecycleTest, AGoneHostHearsNothingAndARestoreReturnsAtOnce)
{
    // Held by pointer so that the host can be destroyed while the lifecycle lives on. Both the
    // removal and the restore below then have to do without it.
    auto host = std::make_unique<RecordingHost>();
    PersistentOverlayLifecycle<Record> lifecycle(host.get(), host.get(), &history, nullptr);
    host.reset();
    emit history.itemsRemoved({"B"});
    settle();
    bool presented = false;
    waitForTask(lifecycle.restorePersistedOverlays([&](const Record&, const QImage&) { presented = true; }));
    EXPECT_FALSE(presented);
}

}  // namespace

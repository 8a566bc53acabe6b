/*
 * Checks the step that decides, when a capture is made, whether it enters the history and under
 * which limits. A fake recorder notes its arguments at once but holds back its answer until
 * released, so a test can change the preferences in between. Outcomes are read through the
 * ticket's item() task, which yields nothing while history is disabled or paused. The last test
 * puts a real store behind the admission and drops the ticket at once.
 */
#include "App/AppPreferences.h"
#include "Platform/UserDefaults.h"
#include "History/CaptureHistoryAdmission.h"
#include "History/CaptureHistoryStore.h"
#include "Utilities/WorkerPools.h"

#include "Utilities/WaitForTask.h"
#include "support/InertLoginItem.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RecorderCall
{
    std::optional<CaptureSession> session;
    int maxCount = 0;
    int maxAgeDays = 0;
};

// A recorder that finishes only when the test says so.
struct FakeRecorder
{
    QList<RecorderCall> calls;
    bool release = false;
    CaptureHistoryItem result {"ITEM", QStringLiteral("S1"), 1, "ITEM.png", 4, 4, QStringLiteral("Area"), false, false, false};

    CaptureHistoryAdmission::RecordInHistory function()
    {
        // The closure keeps a pointer to this recorder, which therefore has to outlive the
        // admission that calls it. The fixture owns it, and fixture members are destroyed after
        // the locals of a test.
        return [this](QImage, std::optional<CaptureSession> session, int maxCount, int maxAgeDays)
                   -> QCoro::Task<std::optional<CaptureHistoryItem>> {
            calls.append({session, maxCount, maxAgeDays});
            // Sleeping between checks lets the event loop run on while the record is pending. The
            // flag stays set once released, so later calls skip the loop and finish immediately.
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            std::optional<CaptureHistoryItem> copy = result;
            co_return copy;
        };
    }
};

QImage image()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture;
}

class CaptureHistoryAdmissionTest : public ::testing::Test
{
protected:
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults, std::make_shared<InertLoginItem>()};
    FakeRecorder recorder;
};

}  // namespace

TEST_F(CaptureHistoryAdmissionTest, AdmitsWithTheLimitsOfTheMomentAndEveryReaderGetsTheSameItem)
{
    CaptureHistoryAdmission admission(preferences, recorder.function());
    const CaptureSession session {QStringLiteral("S1"), CaptureMode::window, {}};
    auto ticket = admission.admit(image(), session);
    // The recorder has been called before admit returned, without any turn of the event loop.
    ASSERT_EQ(recorder.calls.size(), 1);
    // Comes after admission but before the record finishes, so it must not affect this capture.
    preferences.setHistoryMaxCount(7);

    auto first = ticket->item();
    // Two readers wait on the pending record and a third asks after it is done; still only one
    // call may reach the recorder.
    auto second = ticket->item();
    recorder.release = true;
    EXPECT_EQ(waitForTask(std::move(first)), recorder.result);
    EXPECT_EQ(waitForTask(std::move(second)), recorder.result);
    EXPECT_EQ(waitForTask(ticket->item()), recorder.result);

    ASSERT_EQ(recorder.calls.size(), 1);
    EXPECT_EQ(recorder.calls[0].session->id, QStringLiteral("S1"));
    // 50 and 30 are the defaults of untouched preferences; the later 7 is not used.
    EXPECT_EQ(recorder.calls[0].maxCount, 50);
    EXPECT_EQ(recorder.calls[0].maxAgeDays, 30);

    auto withoutSession = admission.admit(image(), std::nullopt);
    EXPECT_EQ(waitForTask(withoutSession->item()), recorder.result);
    EXPECT_FALSE(recorder.calls[1].session.has_value());
}

TEST_F(CaptureHistoryAdmissionTest, DisabledOrPausedHistoryRecordsNothing)
{
    CaptureHistoryAdmission admission(preferences, recorder.function());
    preferences.setHistoryEnabled(false);
    EXPECT_FALSE(waitForTask(admission.admit(image(), std::nullopt)->item()).has_value());
    // Enabled again, so that the second check depends on the pause alone.
    preferences.setHistoryEnabled(true);
    preferences.setHistoryPaused(true);
    EXPECT_FALSE(waitForTask(admission.admit(image(), std::nullopt)->item()).has_value());
    EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(CaptureHistoryAdmissionTest, AReleasedTicketStillRecordsIntoTheStore)
{
    QTemporaryDir folder;
    WorkerPools pools;
    CaptureHistoryStore store(folder.path() + "/History", pools);
    store.load();
    CaptureHistoryAdmission admission(preferences, store);
    // Nobody holds the ticket from here on, so the record has to finish without it.
    admission.admit(image(), CaptureSession {QStringLiteral("ABCD1234"), CaptureMode::area, {}}).reset();
    while (store.index().items.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(store.index().items[0].captureID, QStringLiteral("ABCD1234"));
    EXPECT_EQ(store.index().items[0].sourceMode, QStringLiteral("Area"));
}

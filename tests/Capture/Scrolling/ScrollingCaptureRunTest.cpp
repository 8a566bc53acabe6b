/*
 * Runs ScrollingCaptureRun through starting, polling, auto-scrolling and ending, with a fake page
 * source in place of a screen and VirtualTime supplying its clock and sleeps. A test prepares the
 * source, builds a run with makeRun, completes start() and then calls pollOnce() itself, since the
 * run takes in new frames through those polls. Results are read from the run's ending, the
 * listener's notes, the source's counters and the rendered image. Any replacement of the page or
 * source has to come before makeRun.
 */
#include "Capture/Scrolling/ScrollingCaptureRun.h"

#include "Capture/Scrolling/ScrollingFrameArrivals.h"
#include "support/FakeScrollingFrameSource.h"
#include "support/ScrollingPageFixtures.h"
#include "support/VirtualTime.h"
#include "Utilities/LocalizedError.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;
using Ending = ScrollingCaptureRun::Ending;

// Notes the frames the run processed and the auto-scroll ending it reported.
struct NotingListener final : ScrollingCaptureRunListener
{
    void frameProcessed(const ScrollingCaptureFrameOutcome& outcome) override { outcomes.push_back(outcome); }
    void autoScrollStepping() override {}
    void autoScrollWaitingForCursor() override {}
    // Stays empty until the run reports an auto-scroll ending, so a test can tell no report from a
    // report.
    void autoScrollEnded(Ending ending) override { reported = ending; }
    std::vector<ScrollingCaptureFrameOutcome> outcomes;
    std::optional<Ending> reported;
};

// Member order matters here: source is built from page, and outcomes refers into the listener's
// vector, so page and listener must be declared first. A test may swap source, but replacing
// listener would leave outcomes tied to the old object.
class ScrollingCaptureRunTest : public ::testing::Test
{
protected:
    VirtualTime time;
    QImage page = textPage(320, 4000, 51);
    std::shared_ptr<FakeScrollingFrameSource> source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    std::shared_ptr<NotingListener> listener = std::make_shared<NotingListener>();
    std::vector<ScrollingCaptureFrameOutcome>& outcomes = listener->outcomes;
    bool permitted = true;

    std::shared_ptr<ScrollingCaptureRun> makeRun(std::optional<double> idleTimeout = std::nullopt,
                                                 bool clockOwnedByTest = false)
    {
        ScrollingCaptureRun::Options options;
        options.idleTimeoutSeconds = idleTimeout;
        options.sleep = clockOwnedByTest ? time.sleepUntilAdvanced() : time.sleep();
        options.now = time.clock();
        // Asked through the fixture at call time, so a test can flip permitted after the run
        // exists.
        options.isAutoScrollPermitted = [this] { return permitted; };
        options.listener = listener;
        // Three lines of 5 rows per wheel event.
        options.postScroll = [this](qint32 lines) { source->wheel(lines, 5); };
        return ScrollingCaptureRun::create(source, ScrollingCaptureConfiguration::standard(), std::move(options));
    }

    // Runs a coroutine to its end on the event loop; returns its error, if any.
    std::exception_ptr complete(QCoro::Task<> task)
    {
        bool done = false;
        std::exception_ptr error;
        auto body = [&]() -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            // Set after success and failure alike; otherwise a task that throws would never
            // satisfy the wait below.
            done = true;
        };
        auto running = body();
        VirtualTime::runUntilDone([&] { return done; });
        return error;
    }

    // A failed render is recorded as a test failure and yields a null image.
    QImage render(ScrollingCaptureRun& run)
    {
        QImage image;
        auto body = [&]() -> QCoro::Task<> { image = co_await run.renderFinalImage(); };
        EXPECT_FALSE(complete(body()));
        return image;
    }

    // The pointer must hold an error, as std::rethrow_exception requires one. Errors other than
    // LocalizedError give an empty string, which then fails the comparison with the expected text.
    static QString describe(std::exception_ptr error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const LocalizedError& e) {
            return e.errorDescription();
        } catch (...) {
        }
        return {};
    }
};

}  // namespace

TEST_F(ScrollingCaptureRunTest, StartWaitsUpToOneHundredFiftyPausesForTheFirstFrame)
{
    source->framesAfterLooks = 126;  // about 2 s of 16 ms pauses
    const auto run = makeRun();
    EXPECT_FALSE(complete(run->start()));
    EXPECT_TRUE(run->pump());
    EXPECT_EQ(run->firstFrameImage().size(), QSize(320, 240));

    auto silent = std::make_shared<FakeScrollingFrameSource>(page, 240);
    silent->framesAfterLooks = -1;
    source = silent;
    const auto waiting = makeRun();
    const std::exception_ptr error = complete(waiting->start());
    EXPECT_EQ(describe(error), QStringLiteral("Capture failed: Timed out waiting for the first scrolling capture frame"));
    // Both runs share one VirtualTime, so the count adds up: 126 pauses until the first source
    // delivered, then the full 150 for the silent one, about 2.4 s at 16 ms each.
    EXPECT_EQ(time.pauses(), 126 + 150);
    // Giving up on the first frame also stops the source that had been started.
    EXPECT_EQ(silent->stopCalls, 1);
}

TEST_F(ScrollingCaptureRunTest, StartWakesForTheFirstFrameASourceTellsOfAndGivesUpAfterItsLimit)
{
    ScrollingFrameArrivals arrivals;
    source->tellsArrivals = &arrivals;
    source->framesAfterLooks = -1;
    const auto run = makeRun();
    bool done = false;
    // The coroutine reads `done` through its lambda, which must outlive it.
    const auto startRun = [&]() -> QCoro::Task<> {
        co_await run->start();
        done = true;
    };
    auto starting = startRun();
    // Lets start() run until it is waiting, so the check below shows that it really is held up by
    // the missing frame.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    // The frame has to be available before the signal goes out, because a wake that finds none
    // just resumes the wait.
    source->framesAfterLooks = 0;
    emit arrivals.arrived();
    VirtualTime::runUntilDone([&] { return done; });
    EXPECT_TRUE(run->pump());
    EXPECT_EQ(time.pauses(), 0) << "no paced looks";

    auto silent = std::make_shared<FakeScrollingFrameSource>(page, 240);
    silent->tellsArrivals = &arrivals;
    silent->framesAfterLooks = -1;
    source = silent;
    const auto waiting = makeRun();
    QElapsedTimer waited;
    waited.start();
    // A wake without a frame (a stopping stream tells too) does not end the wait.
    QTimer::singleShot(0, &arrivals, [&arrivals] { emit arrivals.arrived(); });
    const std::exception_ptr error = complete(waiting->start());
    // Measured in real time: this wait does not go through the virtual sleep, as the unchanged
    // pause count below confirms.
    EXPECT_GE(waited.elapsed(), ScrollingCaptureRun::firstFrameWaitLimit.count());
    EXPECT_EQ(describe(error), QStringLiteral("Capture failed: Timed out waiting for the first scrolling capture frame"));
    EXPECT_EQ(time.pauses(), 0);
    EXPECT_EQ(silent->stopCalls, 1);
}

// The owner's pause between polls, for a source that tells of its frames: woken by what it waits for, never at a
// pace.
TEST_F(ScrollingCaptureRunTest, ThePauseBetweenPollsEndsOnlyForWhatItWaitsFor)
{
    ScrollingFrameArrivals arrivals;
    source->tellsArrivals = &arrivals;
    // Returns true if the pause was still pending once events had been processed and ended
    // afterwards, false if it ended at once. An empty wake triggers nothing, leaving the pause to
    // end by itself.
    const auto pauseEnds = [&](ScrollingCaptureRun& run, const std::function<void()>& wake) {
        bool over = false;
        const auto pause = [&]() -> QCoro::Task<> {
            co_await run.untilNextPoll();
            over = true;
        };
        auto pausing = pause();
        QCoreApplication::processEvents();
        const bool waited = !over;
        if (wake)
            wake();
        VirtualTime::runUntilDone([&] { return over; });
        return waited;
    };

    const auto run = makeRun();
    ASSERT_FALSE(complete(run->start()));
    // Takes in whatever frame is current, so that the scroll to 40 is the one thing left for the
    // next pause to notice.
    complete(run->pollOnce());
    source->scrollTo(40);
    EXPECT_FALSE(pauseEnds(*run, {})) << "a frame the stitcher has not had ends it at once";
    complete(run->pollOnce());
    EXPECT_TRUE(pauseEnds(*run, [&] {
        source->scrollTo(80);
        emit arrivals.arrived();
    })) << "a frame that comes";
    complete(run->pollOnce());
    EXPECT_TRUE(pauseEnds(*run, [&] { run->interruptPoll(); })) << "the owner's Done";
    // That this pause waits at all shows that the interruption before it ended one pause and did
    // not carry over.
    EXPECT_TRUE(pauseEnds(*run, [&] { complete(run->stop()); })) << "a stop";
    EXPECT_EQ(time.pauses(), 0) << "no paced looks";

    // With an idle timeout and nothing arriving, its due time ends the pause.
    source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    source->tellsArrivals = &arrivals;
    // The idle timeout is 0.05 s and no wake is given, so the pause can end only through that due
    // time.
    const auto idling = makeRun(0.05);
    ASSERT_FALSE(complete(idling->start()));
    EXPECT_TRUE(pauseEnds(*idling, {}));
    EXPECT_EQ(time.pauses(), 0);
}

TEST_F(ScrollingCaptureRunTest, StartErrorsPassUnchanged)
{
    source->startError = std::make_exception_ptr(std::runtime_error("no display"));
    const auto run = makeRun();
    EXPECT_THROW(std::rethrow_exception(complete(run->start())), std::runtime_error);
    // A source whose own start failed is not stopped, unlike one that started and then stayed
    // silent.
    EXPECT_EQ(source->stopCalls, 0);
    // The unnamed lambda lives until the end of the full expression, and complete() has finished
    // the coroutine by then.
    EXPECT_EQ(describe(complete([&]() -> QCoro::Task<> { co_await run->renderFinalImage(); }())),
              QStringLiteral("Capture failed: scrolling capture produced no image"));
}

TEST_F(ScrollingCaptureRunTest, PollsProcessEachFrameOnceAndEndIdleWithoutGrowth)
{
    const auto run = makeRun(3.0);
    ASSERT_FALSE(complete(run->start()));
    source->scrollTo(40);
    complete(run->pollOnce());
    complete(run->pollOnce());  // same frame id: only the idle check
    // One outcome after two polls: the repeated frame is not reported again, and neither is the
    // first frame that start() took.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(std::get<ScrollingCaptureFrameProcessingResult>(outcomes[0]).appendedRows, 40);
    time.advance(std::chrono::milliseconds(2999));
    complete(run->pollOnce());
    EXPECT_FALSE(run->ending());
    // The timeout counts from the last growth and includes its limit: at 2,999 ms the run goes on,
    // at 3,000 ms it is idle.
    time.advance(std::chrono::milliseconds(1));
    complete(run->pollOnce());
    EXPECT_EQ(run->ending(), Ending::idle);

    // Without an idle timeout no amount of waiting ends the run.
    const auto patient = makeRun();
    ASSERT_FALSE(complete(patient->start()));
    time.advance(std::chrono::hours(1000));
    complete(patient->pollOnce());
    EXPECT_FALSE(patient->ending());
}

TEST_F(ScrollingCaptureRunTest, AStreamFailureEndsTheRunOnce)
{
    const auto run = makeRun();
    ASSERT_FALSE(complete(run->start()));
    ASSERT_TRUE(run->armAutoScroll([] { return false; }));
    source->failWith(std::make_exception_ptr(std::runtime_error("lost the X server")));
    complete(run->pollOnce());
    // The second poll meets the same failed source, yet the outcome count below stays at one.
    complete(run->pollOnce());
    EXPECT_EQ(run->ending(), Ending::streamFailed);
    EXPECT_FALSE(run->isAutoScrolling());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(outcomes[0]));
    // Permission is still granted here, so it is the stream failure that refuses the arming. An
    // idle ending, by contrast, can be cleared by arming again.
    EXPECT_FALSE(run->armAutoScroll([] { return true; }));
}

TEST_F(ScrollingCaptureRunTest, ArmingNeedsPermissionAndClearsAnEarlierEnding)
{
    const auto run = makeRun(1.0);
    ASSERT_FALSE(complete(run->start()));
    permitted = false;
    EXPECT_FALSE(run->armAutoScroll([] { return true; }));
    EXPECT_FALSE(run->isAutoScrolling());
    // Two seconds pass the one-second timeout, which gives the run an ending for the later arming
    // to clear.
    time.advance(std::chrono::seconds(2));
    complete(run->pollOnce());
    EXPECT_EQ(run->ending(), Ending::idle);
    permitted = true;
    EXPECT_TRUE(run->armAutoScroll([] { return false; }));
    EXPECT_FALSE(run->ending());
    EXPECT_TRUE(run->isAutoScrolling());
    complete(run->stop());
    EXPECT_FALSE(run->isAutoScrolling());
    // After stop() arming is refused for good, although permission is granted.
    EXPECT_FALSE(run->armAutoScroll([] { return true; }));
}

TEST_F(ScrollingCaptureRunTest, AutoScrollStitchesTheWholePageAndReportsTheEnd)
{
    // 15 rows per event reach the bottom of a 3,990-row page exactly.
    page = textPage(320, 240 + 15 * 250, 53);
    source = std::make_shared<FakeScrollingFrameSource>(page, 240);
    // The test owns the clock here, so sleeps inside the run end as the polling loop advances
    // time.
    const auto run = makeRun(3.0, true);
    ASSERT_FALSE(complete(run->start()));
    ASSERT_TRUE(run->armAutoScroll([] { return true; }));
    // The owner's polling loop owns the clock: 16 ms per poll, each poll finished before the next.
    auto poll = [&]() -> QCoro::Task<> {
        while (!run->ending()) {
            // Time moves before the poll, and the zero-length sleep then returns to the event
            // loop, so work woken by the new time gets its turn before pollOnce() looks for a
            // frame.
            time.advance(std::chrono::nanoseconds(run->pollingIntervalNanoseconds()));
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await run->pollOnce();
        }
    };
    ASSERT_FALSE(complete(poll()));
    EXPECT_EQ(run->ending(), Ending::reachedEnd);
    EXPECT_EQ(listener->reported, Ending::reachedEnd);
    EXPECT_FALSE(run->isAutoScrolling());
    // 250 wheel events of 15 rows make 3,750, the last offset at which a 240-row view still fits
    // the 3,990-row page.
    EXPECT_EQ(source->offset(), 15 * 250);
    const QImage stitched = render(*run);
    QString difference;
    EXPECT_TRUE(sameBytes(stitched, expectedStitch(page, page.height()), &difference)) << difference.toStdString();
    complete(run->stop());
    // Stopping must not discard the stitched rows: a render afterwards gives the same bytes as the
    // one before.
    EXPECT_TRUE(sameBytes(render(*run), stitched));
}

TEST_F(ScrollingCaptureRunTest, TheStitchersRowLimitEndsTheRun)
{
    const QImage tall = noisePage(16, 60'100, 52);
    // The first frame alone brings 60,000 rows, so a single scroll of 40 is enough to run into the
    // limit.
    source = std::make_shared<FakeScrollingFrameSource>(tall, 60'000);
    const auto run = makeRun();
    ASSERT_FALSE(complete(run->start()));
    ASSERT_TRUE(run->armAutoScroll([] { return false; }));
    source->scrollTo(40);
    complete(run->pollOnce());
    EXPECT_EQ(run->ending(), Ending::reachedRowLimit);
    EXPECT_FALSE(run->isAutoScrolling());
    // The limit arrives as an ordinary processing result with a flag set, not as an error;
    // std::get would throw if the outcome held an exception.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(std::get<ScrollingCaptureFrameProcessingResult>(outcomes[0]).reachedRowLimit);
}

#include "Capture/CaptureError.h"
#include "Capture/Screens.h"
#include "Capture/Scrolling/HeadlessScrollingSession.h"
#include "Capture/Scrolling/ScrollingCaptureSession.h"
#include "Capture/Scrolling/ScrollingFrameRaster.h"
#include "Capture/Scrolling/ScrollingMotionJudge.h"

#include "support/FakeScrollingFrameSource.h"
#include "support/ScrollingPageFixtures.h"
#include "support/TestPlatform.h"
#include "support/VirtualTime.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace ScrollingPageFixtures;
using SessionState = ScrollingCaptureSession::LifecycleState;

constexpr int sessionRowsPerLine = 5;
constexpr int sessionFrameHeight = 240;

// What the session showed, as a person would see it.
struct ChromeLog
{
    int made = 0;
    bool shown = false;
    bool closed = false;
    bool autoScrollAvailable = false;
    bool autoScrollActive = false;
    std::optional<QString> hint;
    std::vector<QString> hintsShown;
    std::vector<QImage> previews;
    std::vector<VirtualTime::Clock::time_point> previewTimes;
    bool pointerOverPanel = false;
    // The session the panel's buttons tell.
    std::weak_ptr<ScrollingCaptureSession> listener;

    void done() const { press(&ScrollingCaptureSession::done); }
    void cancel() const { press(&ScrollingCaptureSession::cancel); }
    void toggleAutoScroll() const { press(&ScrollingCaptureSession::toggleAutoScroll); }

private:
    void press(void (ScrollingCaptureSession::*button)()) const
    {
        if (const std::shared_ptr<ScrollingCaptureSession> session = listener.lock())
            (session.get()->*button)();
    }
};

class FakeChrome : public ScrollingCaptureChrome
{
public:
    FakeChrome(ChromeLog& log, VirtualTime& time) : m_log(log), m_time(time) { ++m_log.made; }

    void show(const CaptureSelection&, bool autoScrollAvailable, const QImage& initialImage,
              std::weak_ptr<ScrollingCaptureSession> listener) override
    {
        m_log.shown = true;
        m_log.autoScrollAvailable = autoScrollAvailable;
        m_log.listener = std::move(listener);
        m_log.previews.push_back(initialImage);
        m_log.previewTimes.push_back(m_time.now());
    }
    void setHint(const std::optional<QString>& hint) override
    {
        m_log.hint = hint;
        if (hint)
            m_log.hintsShown.push_back(*hint);
    }
    void setAutoScrollActive(bool active) override { m_log.autoScrollActive = active; }
    void showPreview(const QImage& image) override
    {
        m_log.previews.push_back(image);
        m_log.previewTimes.push_back(m_time.now());
    }
    bool holdsPointer() const override { return m_log.pointerOverPanel; }
    void forgetPointer() override { m_log.pointerOverPanel = false; }
    void close() override { m_log.closed = true; }

private:
    ChromeLog& m_log;
    VirtualTime& m_time;
};

// The desktop's pointer as the test sets it: in the region or not, whether refused input could be allowed, and how
// long the desktop takes to say wheel clicks can go out (at once, or when `answer` fires).
class ScriptedPointer final : public ScrollingCapturePointer
{
public:
    ScriptedPointer(const CaptureSelection& selection, const bool& inRegion)
        : m_region(HeadlessScrollingSession::regionInRootPixels(selection.frame, selection.screen))
        , m_inRegion(inRegion)
    {
    }
    std::optional<QPoint> position() override
    {
        if (!tells)
            return std::nullopt;
        return m_inRegion ? m_region.center() : m_region.bottomRight() + QPoint(1, 1);
    }
    void warp(QPoint) override {}
    QCoro::Task<bool> readyToPost() override
    {
        ++asked;
        if (answer)
            co_await qCoro(answer, &QTimer::timeout);
        co_return true;
    }
    bool canBeAllowed() override { return allowable; }

    QTimer* answer = nullptr;
    int asked = 0;
    // False: the desktop keeps the pointer's position to itself, as Wayland does.
    bool tells = true;
    bool allowable = true;

private:
    QRect m_region;
    const bool& m_inRegion;
};

class ScrollingCaptureSessionTest : public ::testing::Test
{
protected:
    VirtualTime time;
    const Screens noScreens{nullptr};
    CaptureSelection selection{makeScreen(), QRectF{100, 100, 320, sessionFrameHeight}};
    QImage page = textPage(320, sessionFrameHeight + 15 * 120, 61);
    std::shared_ptr<FakeScrollingFrameSource> source = std::make_shared<FakeScrollingFrameSource>(page, sessionFrameHeight);
    ChromeLog chrome;
    bool pointerInRegion = true;
    std::shared_ptr<ScriptedPointer> pointer = std::make_shared<ScriptedPointer>(selection, pointerInRegion);
    bool autoScrollPermitted = true;

    std::optional<std::optional<QImage>> result;
    std::exception_ptr error;
    bool finished = false;

    static Screen makeScreen()
    {
        Screen s;
        s.name = QStringLiteral("screen");
        s.displayID = 1;
        s.frame = QRectF{0, 0, 1920, 1080};
        s.visibleFrame = QRectF{0, 30, 1920, 1050};
        s.nativeGeometry = QRect(0, 0, 1920, 1080);
        return s;
    }

    std::shared_ptr<ScrollingCaptureSession> makeSession(bool autoScroll = true)
    {
        auto session = ScrollingCaptureSession::create(
            testPlatform(), noScreens, selection, autoScroll,
            ScrollingCaptureConfiguration::standard(),
            [this] { return std::make_unique<FakeChrome>(chrome, time); },
            time.sleepDrivenBy(ScrollingCaptureConfiguration::standard().pollingIntervalNanoseconds),
            [this](const CaptureSelection&) { return source; });
        session->pointer = pointer;
        session->runOptions.now = time.clock();
        session->runOptions.isAutoScrollPermitted = [this] { return autoScrollPermitted; };
        session->runOptions.postScroll = [this](qint32 lines) { source->wheel(lines, sessionRowsPerLine); };
        return session;
    }

    void start(const std::shared_ptr<ScrollingCaptureSession>& session)
    {
        [](ScrollingCaptureSessionTest* test, std::shared_ptr<ScrollingCaptureSession> running) -> QCoro::Task<> {
            try {
                QCoro::Task<std::optional<QImage>> capturing = running->run();
                test->result = co_await std::move(capturing);
            } catch (...) {
                test->error = std::current_exception();
            }
            test->finished = true;
        }(this, session);
    }

    // Spins the event loop (the stitcher works on a thread of its own) until `condition` holds; false after 20 s.
    static bool waitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!condition() && elapsed.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return condition();
    }

    // Lets the polling loop run `polls` more times.
    void poll(int polls)
    {
        const int until = time.pauses() + polls;
        waitFor([&] { return time.pauses() >= until; });
    }

    std::shared_ptr<ScrollingCaptureSession> startCapturing(bool autoScroll = true)
    {
        auto session = makeSession(autoScroll);
        start(session);
        EXPECT_TRUE(waitFor([&] { return session->lifecycleState() == SessionState::capturing; }));
        return session;
    }

    QImage finishedImage()
    {
        EXPECT_TRUE(waitFor([&] { return finished; }));
        if (error) {
            ADD_FAILURE() << "the capture failed";
            return {};
        }
        return result && *result ? **result : QImage();
    }
};

}  // namespace

TEST_F(ScrollingCaptureSessionTest, AutoScrollThenDoneGivesTheWholePage)
{
    const auto session = startCapturing();
    EXPECT_TRUE(chrome.shown);
    EXPECT_TRUE(chrome.autoScrollAvailable);
    chrome.toggleAutoScroll();
    EXPECT_TRUE(chrome.autoScrollActive);
    const QString reachedEnd = QStringLiteral("Reached the end — click Done to save.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == reachedEnd; }));
    EXPECT_FALSE(chrome.autoScrollActive);
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    // The preview of the whole page follows its interval after the last step.
    const int wholePagePreviewWidth = qRound(320.0 * 756 / page.height());
    ASSERT_TRUE(waitFor([&] { return chrome.previews.back().width() == wholePagePreviewWidth; }));

    chrome.done();
    EXPECT_EQ(session->lifecycleState(), SessionState::finishing);
    EXPECT_TRUE(chrome.closed);
    const QImage image = finishedImage();
    QString difference;
    EXPECT_TRUE(sameBytes(image, expectedStitch(page, page.height()), &difference)) << difference.toStdString();
    EXPECT_EQ(session->lifecycleState(), SessionState::finished);
    EXPECT_EQ(source->stopCalls, 1);
    EXPECT_FALSE(session->captureRun());

    // The preview followed the page, never more often than its interval, and fits its box.
    ASSERT_GE(chrome.previews.size(), 2u);
    for (size_t i = 2; i < chrome.previewTimes.size(); ++i)
        EXPECT_GE(chrome.previewTimes[i] - chrome.previewTimes[i - 1], ScrollingCaptureSession::previewInterval);
    const QImage& last = chrome.previews.back();
    EXPECT_EQ(session->previewRequest().maxWidth, 190);
    EXPECT_EQ(session->previewRequest().maxHeight, 756);
    EXPECT_EQ(last.height(), 756);
    EXPECT_EQ(last.width(), wholePagePreviewWidth);
}

// A desktop that sets up synthetic input first (and may ask the person) is awaited while the capture goes on: the
// hint says it is asking, Auto Scroll starts once it answered, and a second press meanwhile asks nothing more.
TEST_F(ScrollingCaptureSessionTest, AutoScrollStartsOnceTheDesktopAnsweredAndSaysMeanwhileThatItAsks)
{
    QTimer answer;
    answer.setSingleShot(true);
    pointer->answer = &answer;
    const auto session = makeSession();
    start(session);
    ASSERT_TRUE(waitFor([&] { return session->lifecycleState() == SessionState::capturing; }));

    chrome.toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);
    const QString asking = QStringLiteral("The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == asking; }));
    EXPECT_EQ(source->offset(), 0);
    chrome.toggleAutoScroll();
    EXPECT_EQ(pointer->asked, 1);

    answer.start(0);
    ASSERT_TRUE(waitFor([&] { return chrome.autoScrollActive; }));
    EXPECT_NE(chrome.hint, asking);
    const QString reachedEnd = QStringLiteral("Reached the end — click Done to save.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == reachedEnd; }));
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    EXPECT_EQ(pointer->asked, 1);
    chrome.done();
    EXPECT_EQ(finishedImage().height(), page.height());
}

TEST_F(ScrollingCaptureSessionTest, ScrollingByHandKeepsEveryRowUpToTheLastShortStep)
{
    const auto session = startCapturing(false);
    EXPECT_FALSE(chrome.autoScrollAvailable);
    // Steps of 40 rows, then a last step of 7, shorter than an append needs during the capture.
    std::vector<int> offsets;
    for (int offset = 40; offset <= 400; offset += 40)
        offsets.push_back(offset);
    offsets.push_back(407);
    for (const int offset : offsets) {
        source->scrollTo(offset);
        poll(3);
    }
    const int end = offsets.back();
    // Auto Scroll is not offered: its action does nothing.
    session->toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);
    chrome.done();
    const QImage image = finishedImage();
    QString difference;
    EXPECT_TRUE(sameBytes(image, expectedStitch(page, end + sessionFrameHeight), &difference)) << difference.toStdString();
    EXPECT_TRUE(chrome.hintsShown.empty());
}

TEST_F(ScrollingCaptureSessionTest, DoneBeforeAnyScrollingGivesTheFirstFrame)
{
    startCapturing();
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, sessionFrameHeight), &difference)) << difference.toStdString();
}

TEST_F(ScrollingCaptureSessionTest, CancelLeavesNothingAndLaterPressesDoNothing)
{
    const auto session = startCapturing();
    source->scrollTo(40);
    poll(3);
    chrome.cancel();
    EXPECT_TRUE(chrome.closed);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_FALSE(error);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(source->stopCalls, 1);
    chrome.done();
    session->toggleAutoScroll();
    EXPECT_EQ(session->lifecycleState(), SessionState::finished);
    EXPECT_EQ(source->stopCalls, 1);
}

TEST_F(ScrollingCaptureSessionTest, ASessionRunsOnce)
{
    const auto session = startCapturing();
    bool threw = false;
    [](std::shared_ptr<ScrollingCaptureSession> again, bool& rejected) -> QCoro::Task<> {
        try {
            QCoro::Task<std::optional<QImage>> capturing = again->run();
            co_await std::move(capturing);
        } catch (const CaptureError& failure) {
            rejected = failure.message() == QStringLiteral("Scrolling capture session can only be run once");
        }
    }(session, threw);
    EXPECT_TRUE(waitFor([&] { return threw; }));
    chrome.cancel();
    EXPECT_TRUE(waitFor([&] { return finished; }));
}

TEST_F(ScrollingCaptureSessionTest, AFailedStartShowsNothing)
{
    source->framesAfterLooks = -1;
    const auto session = makeSession();
    start(session);
    ASSERT_TRUE(waitFor([&] { return finished; }));
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const CaptureError& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Timed out waiting for the first scrolling capture frame"));
    }
    EXPECT_EQ(chrome.made, 0);
    EXPECT_EQ(session->lifecycleState(), SessionState::finished);
}

TEST_F(ScrollingCaptureSessionTest, AutoScrollButtonAndItsHints)
{
    const auto session = startCapturing();
    // Pressed twice: the second press pauses, turns the button off and clears the hint.
    pointerInRegion = false;
    chrome.toggleAutoScroll();
    const QString waiting = QStringLiteral("Move the cursor into the capture area to scroll.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == waiting; }));
    chrome.toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);
    EXPECT_FALSE(chrome.hint);

    // Run to the end of the page; after that ending a new press arms a new scroller.
    pointerInRegion = true;
    chrome.toggleAutoScroll();
    ASSERT_TRUE(waitFor([&] { return chrome.hint == QStringLiteral("Reached the end — click Done to save."); }));
    EXPECT_FALSE(chrome.autoScrollActive);
    chrome.toggleAutoScroll();
    EXPECT_TRUE(chrome.autoScrollActive);
    chrome.toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);

    // No synthetic input: the hint says why, and scrolling by hand goes on.
    autoScrollPermitted = false;
    chrome.toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);
    EXPECT_EQ(chrome.hint, QStringLiteral("This desktop does not let Vellumix send scroll input now. Allow it, or scroll by hand."));
    // A desktop that offers no synthetic input at all (a Wayland session without the remote input portal): there
    // is nothing to enable, so the hint says to scroll by hand.
    pointer->allowable = false;
    chrome.toggleAutoScroll();
    EXPECT_FALSE(chrome.autoScrollActive);
    EXPECT_EQ(chrome.hint, QStringLiteral("This window can't be auto-scrolled. Scroll manually."));
    chrome.cancel();
    EXPECT_TRUE(waitFor([&] { return finished; }));
}

TEST_F(ScrollingCaptureSessionTest, LostTrackHintAfterFiveMovingFramesThatCannotBeJoinedUntilTheNextAppend)
{
    startCapturing(false);
    const QString lostTrack = QStringLiteral("Lost track — scroll back a little to reconnect.");
    // Jumps larger than the region: nothing overlaps the stitched rows.
    for (int jump = 1; jump <= 4; ++jump) {
        source->scrollTo(jump * 300);
        poll(3);
    }
    EXPECT_FALSE(chrome.hint);
    source->scrollTo(5 * 300);
    ASSERT_TRUE(waitFor([&] { return chrome.hint == lostTrack; }));
    // Back to where the stitched rows end: the next append clears the hint.
    source->scrollTo(40);
    ASSERT_TRUE(waitFor([&] { return !chrome.hint; }));
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(), lostTrack), 1);
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, 40 + sessionFrameHeight), &difference))
        << difference.toStdString();
}

// Flicked past the image's end in one move, the view stays out of its reach while a small thing in it (a caret, a
// spinner) keeps changing: a change too small to tell a scrolled frame by, but enough for the judge to look again,
// and each look finds the view out of reach. The panel says so as it does for frames that jumped.
TEST_F(ScrollingCaptureSessionTest, LostTrackHintWhileASmallChangeGoesOnInAViewOutOfReach)
{
    startCapturing(false);
    const QString lostTrack = QStringLiteral("Lost track — scroll back a little to reconnect.");
    source->scrollTo(600);
    poll(3);
    // One sampled point of the region's signatures, in two greys.
    const QRect caret(32, 120, 2, 1);
    source->changeInPlace(caret, qRgb(180, 180, 180));
    const ScrollingFrameRaster first(source->latestFrame()->pixelBuffer);
    source->changeInPlace(caret, qRgb(200, 200, 200));
    const ScrollingFrameRaster second(source->latestFrame()->pixelBuffer);
    ASSERT_GT(second.stillnessScore(first), ScrollingMotionJudge::stillnessLimit);
    ASSERT_LT(second.stillnessScore(first), 2 * ScrollingMotionJudge::stillnessLimit);
    for (int tick = 0; tick < 8 && chrome.hint != lostTrack; ++tick) {
        source->changeInPlace(caret, tick % 2 == 0 ? qRgb(180, 180, 180) : qRgb(200, 200, 200));
        poll(3);
    }
    EXPECT_EQ(chrome.hint, lostTrack);
    source->scrollTo(40);
    ASSERT_TRUE(waitFor([&] { return !chrome.hint; }));
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, 40 + sessionFrameHeight), &difference))
        << difference.toStdString();
}

namespace {

// A frame of `after` whose rows from `first` up to `end` still show `before` there: a program that draws its view
// in pieces (GTK), caught between them.
QImage drawnInPieces(const QImage& before, const QImage& after, int first, int end)
{
    QImage frame = after.copy();
    for (int y = first; y < end; ++y)
        std::memcpy(frame.scanLine(y), before.constScanLine(y), std::size_t(frame.bytesPerLine()));
    return frame;
}

// The page as a window draws it when it loses the focus: its text greyed towards the background.
QImage greyed(const QImage& page)
{
    QImage out = page.copy();
    const QRgb background = out.pixel(out.width() - 1, 0);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto mix = [&](int value, int towards) { return value + (towards - value) * 2 / 5; };
            row[x] = qRgb(mix(qRed(row[x]), qRed(background)), mix(qGreen(row[x]), qGreen(background)),
                          mix(qBlue(row[x]), qBlue(background)));
        }
    }
    return out;
}

}  // namespace

// Auto Scroll over a program that draws every step in pieces: the first frame of a step is caught between them, and
// the finished one follows. Such a frame is waited out: the page scrolls to its end, every row once, and the panel
// never says it lost track.
TEST_F(ScrollingCaptureSessionTest, AutoScrollWaitsOutFramesCaughtBetweenThePiecesOfAStep)
{
    source->tearSteps = [](const QImage& before, const QImage& after) {
        return drawnInPieces(before, after, 80, 160);
    };
    startCapturing();
    chrome.toggleAutoScroll();
    const QString reachedEnd = QStringLiteral("Reached the end — click Done to save.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint && !chrome.autoScrollActive; }));
    EXPECT_EQ(chrome.hint, reachedEnd);
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(),
                         QStringLiteral("Lost track — scroll back a little to reconnect.")), 0);
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, page.height()), &difference)) << difference.toStdString();
}

// As the capture starts, the window redraws itself in other colours (the focus went to it or away), in pieces, before
// anything scrolled: a page that has not moved is not lost. Scrolled by hand from there, the picture is the page as
// the window draws it now.
TEST_F(ScrollingCaptureSessionTest, AWindowRedrawnBeforeAnythingScrolledIsNotLost)
{
    startCapturing(false);
    const QImage redrawn = greyed(page);
    source->tearSteps = [](const QImage& before, const QImage& after) {
        return drawnInPieces(before, after, 80, 160);
    };
    source->redraw(drawnInPieces(frameAt(page, 0, sessionFrameHeight), frameAt(redrawn, 0, sessionFrameHeight), 120,
                                 sessionFrameHeight));
    poll(3);
    source->redraw(redrawn);
    poll(3);
    EXPECT_TRUE(chrome.hintsShown.empty()) << chrome.hintsShown.front().toStdString();
    for (int offset = 15; offset <= 150; offset += 15) {
        source->scrollTo(offset);
        poll(6);
    }
    EXPECT_TRUE(chrome.hintsShown.empty()) << chrome.hintsShown.front().toStdString();
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(redrawn, 150 + sessionFrameHeight), &difference))
        << difference.toStdString();
}

// Scrolled by hand in bursts to its end, the page stands there while something in it changes in place (a clock, a
// cursor): its view is still the one the image ends with, so nothing is lost, however long it stands.
TEST_F(ScrollingCaptureSessionTest, APageStandingAtItsEndAfterMovingIsNotLost)
{
    startCapturing(false);
    const int end = page.height() - sessionFrameHeight;
    for (int offset = 60; offset < end; offset += 60) {
        source->scrollTo(offset);
        poll(3);
    }
    source->scrollTo(end);
    poll(3);
    for (int tick = 0; tick < 12; ++tick) {
        source->changeInPlace(QRect(40, sessionFrameHeight - 30, 64, 13),
                              tick % 2 == 0 ? qRgb(30, 30, 40) : qRgb(250, 250, 248));
        poll(3);
    }
    source->scrollTo(end - 1);
    source->scrollTo(end);
    poll(3);
    EXPECT_TRUE(chrome.hintsShown.empty()) << chrome.hintsShown.front().toStdString();
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, page.height()), &difference)) << difference.toStdString();
}

TEST_F(ScrollingCaptureSessionTest, AStoppedStreamSaysSoAndDoneKeepsWhatWasStitched)
{
    startCapturing();
    source->scrollTo(40);
    poll(3);
    chrome.toggleAutoScroll();
    source->failWith(std::make_exception_ptr(CaptureError::captureFailed(QStringLiteral("gone"))));
    ASSERT_TRUE(waitFor([&] {
        return chrome.hint == QStringLiteral("Capture stopped unexpectedly — click Done to save what was stitched.");
    }));
    EXPECT_FALSE(chrome.autoScrollActive);
    chrome.done();
    const QImage image = finishedImage();
    EXPECT_GE(image.height(), 40 + sessionFrameHeight);
    QString difference;
    EXPECT_TRUE(sameBytes(image, expectedStitch(page, image.height()), &difference)) << difference.toStdString();
}

// The auto-scroller stops when nothing joins any more as it does at the page's end; only the first is the end. A
// wheel that starts jumping further than the region shows (a busy machine whose frames lag behind the scrolling)
// leaves the image short of the page, and the hint says the capture lost track, not that it reached the end.
TEST_F(ScrollingCaptureSessionTest, AutoScrollThatLosesTrackSaysSoRatherThanReachedTheEnd)
{
    const auto session = makeSession();
    int steps = 0;
    session->runOptions.postScroll = [&](qint32 lines) { source->wheel(lines, ++steps <= 3 ? sessionRowsPerLine : 100); };
    start(session);
    ASSERT_TRUE(waitFor([&] { return session->lifecycleState() == SessionState::capturing; }));
    chrome.toggleAutoScroll();
    const QString lostTrack = QStringLiteral("Lost track — scroll back a little to reconnect.");
    ASSERT_TRUE(waitFor([&] { return !chrome.autoScrollActive && chrome.hint; }));
    ASSERT_TRUE(waitFor([&] { return chrome.hint == lostTrack; })) << chrome.hint.value_or(QString()).toStdString();
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(),
                         QStringLiteral("Reached the end — click Done to save.")), 0);
    chrome.done();
    const QImage image = finishedImage();
    EXPECT_LT(image.height(), page.height());
    QString difference;
    EXPECT_TRUE(sameBytes(image, expectedStitch(page, image.height()), &difference)) << difference.toStdString();
}

// Where the desktop does not say where the pointer is, the panel still knows when the pointer is over it (Auto
// Scroll was just pressed there): the capture waits and says where to put the pointer. Anywhere else the pointer
// is taken to be over the region, and the page scrolls to its end.
TEST_F(ScrollingCaptureSessionTest, AutoScrollWhereTheDesktopKeepsThePointersPositionToItself)
{
    pointer->tells = false;
    chrome.pointerOverPanel = true;
    startCapturing();
    chrome.toggleAutoScroll();
    const QString waiting = QStringLiteral("Move the cursor into the capture area to scroll.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == waiting; }));
    poll(20);
    EXPECT_EQ(source->offset(), 0);
    EXPECT_TRUE(chrome.autoScrollActive);

    chrome.pointerOverPanel = false;
    ASSERT_TRUE(waitFor([&] { return chrome.hint == QStringLiteral("Reached the end — click Done to save."); }));
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    chrome.done();
    EXPECT_EQ(finishedImage().height(), page.height());
}

// Where the desktop keeps the pointer to itself and asks the person before input may be sent, the person answers
// with the pointer, which leaves the panel (where Auto Scroll was pressed) for the desktop's question: once it has
// answered, Auto Scroll takes the pointer to be on the region and scrolls, however the panel last saw the pointer.
TEST_F(ScrollingCaptureSessionTest, AutoScrollStartsOnTheRegionOnceThePersonAnsweredTheDesktopsQuestion)
{
    pointer->tells = false;
    chrome.pointerOverPanel = true;
    QTimer answer;
    answer.setSingleShot(true);
    pointer->answer = &answer;
    startCapturing();
    chrome.toggleAutoScroll();
    const QString asking = QStringLiteral("The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == asking; }));

    answer.start(0);
    ASSERT_TRUE(waitFor([&] { return chrome.hint == QStringLiteral("Reached the end — click Done to save."); }));
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    const QString waiting = QStringLiteral("Move the cursor into the capture area to scroll.");
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(), waiting), 0);
    chrome.done();
    EXPECT_EQ(finishedImage().height(), page.height());
}

// The desktop's question lies over the region while it asks: the frames under it join nothing, yet nothing has
// scrolled, so nothing is lost: the panel goes on saying that the desktop asks. The answer leaves the pointer on
// the region.
TEST_F(ScrollingCaptureSessionTest, AutoScrollStartsOnTheRegionOnceAnsweredThoughTheQuestionLayOverTheRegion)
{
    pointer->tells = false;
    chrome.pointerOverPanel = true;
    QTimer answer;
    answer.setSingleShot(true);
    pointer->answer = &answer;
    startCapturing();
    chrome.toggleAutoScroll();
    const QString asking = QStringLiteral("The desktop is asking whether Vellumix may scroll. Answer it to start Auto Scroll.");
    ASSERT_TRUE(waitFor([&] { return chrome.hint == asking; }));
    // Views far from the one the image holds stand in for the question drawn over the region, then it goes.
    for (int view = 1; view <= 8; ++view) {
        source->scrollTo(view % 2 == 1 ? 900 : 1400);
        poll(3);
    }
    source->scrollTo(0);
    poll(3);
    EXPECT_EQ(chrome.hint, asking);
    const QString lostTrack = QStringLiteral("Lost track — scroll back a little to reconnect.");
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(), lostTrack), 0);

    answer.start(0);
    ASSERT_TRUE(waitFor([&] { return chrome.hint == QStringLiteral("Reached the end — click Done to save."); }))
        << (chrome.hint ? chrome.hint->toStdString() : std::string("no hint"));
    EXPECT_EQ(source->offset(), page.height() - sessionFrameHeight);
    const QString waiting = QStringLiteral("Move the cursor into the capture area to scroll.");
    EXPECT_EQ(std::count(chrome.hintsShown.begin(), chrome.hintsShown.end(), waiting), 0);
    chrome.done();
    EXPECT_EQ(finishedImage().height(), page.height());
}

// One line over and over, a wheel step apart: every step shows the very same pixels, so whether the window scrolled
// cannot be told. The panel says the page repeats, not that the window cannot be scrolled.
TEST_F(ScrollingCaptureSessionTest, AutoScrollOverAPageThatRepeatsSaysSo)
{
    page = periodicPage(320, sessionFrameHeight + 15 * 120, 3 * sessionRowsPerLine, 65);
    source = std::make_shared<FakeScrollingFrameSource>(page, sessionFrameHeight);
    const auto session = startCapturing();
    chrome.toggleAutoScroll();
    ASSERT_TRUE(waitFor([&] { return !chrome.autoScrollActive && chrome.hint; }));
    EXPECT_EQ(chrome.hint, QStringLiteral("This page repeats, so how far it scrolled can't be told — click Done to save what was stitched."));
    chrome.done();
    QString difference;
    EXPECT_TRUE(sameBytes(finishedImage(), expectedStitch(page, sessionFrameHeight), &difference)) << difference.toStdString();
}

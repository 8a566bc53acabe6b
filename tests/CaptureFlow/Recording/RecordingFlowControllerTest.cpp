// The recording flow with the overlay, the pipeline, the chrome, the thumbnail and the alerts faked: the gate,
// the completion steps and the thumbnail's ways back into the flow.

#include "App/AppPreferences.h"
#include "Capture/Overlay/AreaSelectionError.h"
#include "Capture/Recording/RecordingEnvironment.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/ScreenContentError.h"
#include "CaptureFlow/Recording/RecordingFlowController.h"
#include "CaptureFlow/Recording/RecordingFlowDesktop.h"
#include "CaptureFlow/Recording/VideoThumbnailPresenting.h"
#include "Platform/UserDefaults.h"
#include "Utilities/L10n.h"
#include "Utilities/WorkerPools.h"
#include "support/CaptureFlowFakes.h"
#include "support/FakeRecordingPipeline.h"
#include "support/InertLoginItem.h"
#include "support/QueuedWork.h"
#include "support/RecordingPanelPresses.h"
#include "support/RecordingAlerts.h"
#include "support/TestPlatform.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the event loop turning until the condition holds or ten seconds pass, and returns whether
// it held. The fakes resume their coroutines from timers on this loop, so a plain sleep would
// stall the very thing a test waits for.
bool spinUntilRecording(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Answers each request with the next queued outcome (or cancels), throws when told to, and counts the requests.
struct FakeRecordingAreaSelector : AreaSelecting
{
    // The coroutine runs inside the call up to its first suspension. What it throws is stored in
    // the task and comes out where the caller awaits it, not at the call itself.
    QCoro::Task<std::optional<AreaSelectionOutcome>> selectArea(CaptureSelectionRequest request) override
    {
        // Noted before any way out, so a request that ends in noDisplay still counts as one that
        // reached the overlay.
        requests.append(request);
        if (noDisplay)
            throw AreaSelectionError::noDisplay();
        // Runs before the first suspension, so a test can change the desktop's state, such as the
        // focus, while the overlay counts as open.
        if (whileShown)
            whileShown();
        // Suspends once, so the answer comes in a later turn of the event loop and
        // startRecording() returns before it, as with a real overlay.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (cancel)
            co_return std::nullopt;
        // Copied from the field: the same outcome answers further requests until a test changes
        // it.
        co_return outcome;
    }
    QList<CaptureSelectionRequest> requests;
    AreaSelectionOutcome outcome;
    bool cancel = false;
    bool noDisplay = false;
    std::function<void()> whileShown;
};

struct FakeVideoThumbnails : VideoThumbnailPresenting
{
    // Puts nothing on screen. The path goes into the list, and the actions are kept so that a test
    // can press the thumbnail's buttons after the flow has finished.
    void show(const RecordingResult& result, std::shared_ptr<VideoThumbnailActions> actions) override
    {
        shown.append(result.filePath);
        last = std::move(actions);
    }
    // In the order shown, one entry for each call, so a second thumbnail for an edited movie shows
    // up as a second path.
    QStringList shown;
    std::shared_ptr<VideoThumbnailActions> last;
};

// Outline and panel calls are not looked at here; the panel's Stop is what the test presses.
struct SilentRecordingChrome : RecordingChrome
{
    // The chrome itself belongs to whoever asked the environment for it. The shared presses are
    // the test's own handle on it and stay valid after the chrome is gone.
    explicit SilentRecordingChrome(std::shared_ptr<RecordingPanelPresses> shared) : pressed(std::move(shared)) {}
    void showOutline(const CaptureSelection&, double) override {}
    void showControlPanel(const CaptureSelection&, const QRectF&, const QString&, bool,
                          std::weak_ptr<RecordingSession> listener) override
    {
        // Kept as a weak pointer, so the test's handle does not keep the session alive beyond the
        // flow.
        pressed->listener = std::move(listener);
    }
    void setDurationText(const QString&) override {}
    void close() override {}
    std::shared_ptr<RecordingPanelPresses> pressed;
};

// The fakes hold references to this fixture and read its fields when they are called, so a test
// steers a flow by setting fields, some of them even after the controller exists. What the flow
// did is read back from the lists and counters here.
class RecordingFlowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests compare helper texts and warnings literally, so the language must not depend
        // on the machine.
        L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
        Screen screen;
        screen.frame = QRectF(0, 0, 1920, 1080);
        screen.visibleFrame = screen.frame;
        // A 640 x 360 area at (100, 100) of the 1920 x 1080 screen, to be recorded. The last value
        // is the overlay's microphone choice, which the first test finds again in withSound.
        selector.outcome = {{screen, QRectF(100, 100, 640, 360)}, CaptureSelectionAction::record, true};
    }

    // The owner and the desktop answer from the test's fields and write down what they were told.
    struct FakeOwner final : RecordingFlowOwner
    {
        // The controller owns this object, while the reference points back to the fixture. That
        // holds because the fixture destroys the controller before its other members.
        explicit FakeOwner(RecordingFlowControllerTest& test) : t(test) {}
        bool isBusy() const override { return t.externallyBusy; }
        // A flow that takes the gate and gives it back leaves the pair true, false. A lone true
        // would mean the gate is still held.
        void recordingStateChanged(bool recording) override { t.stateChanges.append(recording); }
        RecordingFlowControllerTest& t;
    };
    struct FakeDesktop final : RecordingFlowDesktop
    {
        explicit FakeDesktop(RecordingFlowControllerTest& test) : t(test) {}
        bool screenRecordingGranted() const override { return t.permission; }
        std::optional<quint64> activeWindow() const override { return t.focused; }
        // A window manager that obeys.
        void activateWindow(quint64 window) override
        {
            t.activations.append(window);
            // The focus moves at once, so the next activeWindow() already answers with this
            // window.
            t.focused = window;
        }
        // Completes without waiting: activateWindow() has already taken effect, so there is no
        // change to wait for.
        QCoro::Task<> activeWindowChange(std::chrono::milliseconds) override { co_return; }
        // The same window for any point, and different from the initially focused 7, so the
        // activations tell bringing the recorded application forward (42) from giving the focus
        // back (7).
        std::optional<quint64> windowAt(const QPointF&) const override { return 42; }
        QCoro::Task<std::function<void()>> withdrawOwnWindows(QRect) override { co_return std::function<void()>(); }
        RecordingFlowControllerTest& t;
    };

    // Builds the controller on first use, so a test can set preferences and fields beforehand.
    // Later calls return the same one, and several flows of a test therefore run through one gate
    // and one set of counters.
    RecordingFlowController& controller()
    {
        if (m_controller)
            return *m_controller;
        RecordingFlowController::Parts parts;
        // Counts the request before it may throw, so a failed attempt is included: one failure
        // followed by one success gives 2.
        parts.configuration.recordingDirectoryProvider = [this] {
            ++folderRequests;
            if (folderUnavailable)
                throw RecordingError::destinationUnavailable();
            return folder.path();
        };
        // A fixed name in place of one made from the date, so the outcome does not depend on the
        // clock.
        parts.configuration.fileNameProvider = [](const QDateTime&) { return QStringLiteral("Recording.mov"); };
        parts.areaSelector = &selector;
        parts.preferences = &preferences;
        parts.thumbnailPresenter = &thumbnails;
        parts.alerts = &alerts;
        parts.desktop = &desktop;
        parts.completionSoundPlayer = sound;
        RecordingSession::Dependencies& session = parts.session;
        session.environment = &environment;
        session.alerts = &alerts;
        // Work handed to this pool ends at no fixed moment, one more reason why the tests wait for
        // conditions and do not check straight after a call.
        session.pool = &testPools().userInitiated();
        // Gives the event loop one turn where real time would be spent waiting for the window
        // manager. The restoring of the focus stays asynchronous but takes next to no time.
        parts.restorer.waitForFocusChange = [](std::chrono::milliseconds) -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
        parts.movieActions = &movies;
        m_controller = std::make_unique<RecordingFlowController>(std::move(parts), std::make_unique<FakeOwner>(*this));
        // Counts over the whole life of the controller and is not reset between flows, so a test
        // with several requests waits for 1, then 2, and so on.
        QObject::connect(m_controller.get(), &RecordingFlowController::flowFinished, [this] { ++finishedFlows; });
        return *m_controller;
    }

    // Starts a request and waits until it records.
    void startAndWaitForPanel()
    {
        controller().startRecording();
        // A failed assertion leaves this helper alone, and the calling test carries on. Once the
        // panel is shown, the screen source has been made, which the next line needs because it
        // dereferences lastScreen.
        ASSERT_TRUE(spinUntilRecording([&] { return panel->shown(); }));
        lastScreen->deliver({solidImage(8, 6), 1});  // a first frame: the poster
    }

    // Must stay declared before the preferences, which are built from it and refer to it until
    // they are destroyed.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences {*defaults, std::make_shared<InertLoginItem>()};
    QTemporaryDir folder;
    FakeRecordingAreaSelector selector;
    FakeVideoThumbnails thumbnails;
    RecordingAlerts alerts;
    std::shared_ptr<FakeSound> sound = std::make_shared<FakeSound>();
    std::shared_ptr<RecordingPipelineLog> log = std::make_shared<RecordingPipelineLog>();
    std::shared_ptr<RecordingPanelPresses> panel = std::make_shared<RecordingPanelPresses>();
    // Answers isBusy() of the owner at the time of the call, so it can be switched on between two
    // requests.
    bool externallyBusy = false;
    bool permission = true;
    // Null lets the writer be made. Otherwise makeFileWriter() throws this error, before any
    // writer exists.
    std::exception_ptr writerError;
    std::shared_ptr<RecordingGate> writerFinishGate;  // none: the movie finishes at once
    bool folderUnavailable = false;
    int folderRequests = 0;
    // Handed to a screen when that screen is made, so it has to be set before the request it
    // should spoil. It stays in force for later requests until changed.
    std::exception_ptr screenStartError;
    // Replaced by each new recording. Through it a test delivers frames to the running recording
    // or makes it fail.
    std::shared_ptr<FakeScreenRecordingSource> lastScreen;
    QList<bool> stateChanges;
    QList<bool> withSound;
    QList<quint64> activations;
    // The window that has the focus before a flow starts, and so the one to which the focus should
    // return after a cancelled area.
    std::optional<quint64> focused = 7;
    FakeDesktop desktop {*this};
    // Every recording gets a screen of its own (the latest kept) and writes down whether its movie has sound; the
    // microphone is granted.
    struct FakeEnvironment final : RecordingEnvironment
    {
        explicit FakeEnvironment(RecordingFlowControllerTest& test) : t(test) {}
        std::shared_ptr<ScreenRecordingSource> makeScreenSource(const Screen&, const QRectF&,
                                                                const RecordingConfiguration&) override
        {
            t.lastScreen = std::make_shared<FakeScreenRecordingSource>(t.log);
            // Set right after the construction, before the session gets hold of the source and can
            // start it.
            t.lastScreen->startError = t.screenStartError;
            return t.lastScreen;
        }
        std::shared_ptr<MicrophoneSource> makeMicrophoneSource() override
        {
            return std::make_shared<FakeMicrophoneSource>(t.log);
        }
        std::shared_ptr<RecordingFileWriting> makeFileWriter(const QString&, QSize, const RecordingConfiguration&,
                                                             bool includesSound) override
        {
            // Written down before the possible throw, so a failed attempt to make a writer leaves
            // an entry too.
            t.withSound.append(includesSound);
            if (t.writerError)
                std::rethrow_exception(t.writerError);
            auto writer = std::make_shared<FakeRecordingFileWriter>(t.log);
            // The gate is taken over when the writer is made. A test that wants to hold back the
            // end of the movie must set it before starting.
            writer->finishGate = t.writerFinishGate;
            return writer;
        }
        QCoro::Task<MicrophoneAccess> microphoneAccess() override { co_return MicrophoneAccess::granted; }
        // A fresh chrome for each recording, but all of them report to the same presses, where the
        // listener of the newest panel replaces the one before.
        std::unique_ptr<RecordingChrome> makeChrome() override { return std::make_unique<SilentRecordingChrome>(t.panel); }
        RecordingFlowControllerTest& t;
    } environment {*this};
    // The thumbnail's buttons write down the movie they were given; the editor keeps its completion.
    struct RecordingMovieActions final : RecordedMovieActions
    {
        QCoro::Task<bool> playMovie(QString path) override
        {
            played.append(path);
            co_return true;
        }
        QCoro::Task<bool> revealMovie(QString path) override
        {
            revealed.append(path);
            co_return true;
        }
        QCoro::Task<std::optional<QString>> saveRecordingCopy(QString path) override
        {
            copied.append(path);
            co_return std::nullopt;
        }
        // Returns without calling back, as an editor window that stays open would. Nothing more
        // happens until the test itself calls the stored completion.
        void openVideoEditor(const RecordingResult& result, std::function<void(const RecordingResult&)> done) override
        {
            edited.append(result.filePath);
            editorCompletion = std::move(done);
        }
        QStringList played, revealed, copied, edited;
        std::function<void(const RecordingResult&)> editorCompletion;
    } movies;
    // These references are short names for the fields of movies, which must be declared before
    // them. Since they are no copies, what the actions write later is seen here too.
    QStringList& played = movies.played;
    QStringList& revealed = movies.revealed;
    QStringList& copied = movies.copied;
    QStringList& edited = movies.edited;
    std::function<void(const RecordingResult&)>& editorCompletion = movies.editorCompletion;
    int finishedFlows = 0;

private:
    // Declared last and therefore destroyed first, while the fakes, preferences and lists it
    // points to still exist.
    std::unique_ptr<RecordingFlowController> m_controller;
};

}  // namespace

TEST_F(RecordingFlowControllerTest, StopShowsTheThumbnailThenPlaysTheSoundAndReleasesTheGate)
{
    startAndWaitForPanel();
    EXPECT_EQ(selector.requests.size(), 1);
    EXPECT_EQ(selector.requests.first().helperText, "Drag to select a recording area");
    // The true comes from the last value of the outcome set in SetUp().
    EXPECT_EQ(withSound, QList<bool>({true})) << "the overlay's microphone choice reaches the writer";
    EXPECT_TRUE(activations.contains(42)) << "the application under the area comes forward";

    // Asking again while recording changes nothing.
    controller().startRecording();
    // A request that was wrongly accepted could show its overlay a little later. Letting queued
    // work run first gives the unchanged count below its meaning.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(selector.requests.size(), 1);
    EXPECT_TRUE(controller().isActive());

    panel->stop();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
    EXPECT_EQ(thumbnails.shown, QStringList({"/recordings/Recording.mov"}));
    // The sound may come after the flow has finished, so it is waited for on its own.
    ASSERT_TRUE(spinUntilRecording([&] { return sound->played == 1; }));
    // A single pair although recording was requested twice: the refused request reported no change
    // of state.
    EXPECT_EQ(stateChanges, QList<bool>({true, false}));
    EXPECT_FALSE(controller().isActive());
    EXPECT_TRUE(alerts.warnings.isEmpty());

    // The thumbnail's buttons reach the desktop with the movie's path.
    ASSERT_TRUE(thumbnails.last);
    thumbnails.last->play();
    thumbnails.last->reveal();
    thumbnails.last->saveAs();
    EXPECT_EQ(played, QStringList({"/recordings/Recording.mov"}));
    EXPECT_EQ(revealed, played);
    // Waited for, unlike play and reveal above, which have written down their paths by the time
    // the calls return.
    ASSERT_TRUE(spinUntilRecording([&] { return copied == played; }));
}

TEST_F(RecordingFlowControllerTest, AnEditedMovieGetsANewThumbnailWithoutTheSound)
{
    startAndWaitForPanel();
    panel->stop();
    // Both must be over before the edit, or the first movie's sound could be mistaken for one
    // caused by the edited movie.
    ASSERT_TRUE(spinUntilRecording([&] { return sound->played == 1 && finishedFlows == 1; }));
    ASSERT_TRUE(thumbnails.last);
    thumbnails.last->edit();
    ASSERT_TRUE(spinUntilRecording([&] { return !edited.isEmpty(); }));
    RecordingResult edit;
    edit.filePath = QStringLiteral("/recordings/Recording Edited.mov");
    edit.posterFrame = solidImage(4, 4);
    editorCompletion(edit);
    ASSERT_TRUE(spinUntilRecording([&] { return thumbnails.shown.size() == 2; }));
    // Gives a second sound the chance to play, so that the count of 1 below really shows there was
    // none.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(thumbnails.shown, QStringList({"/recordings/Recording.mov", "/recordings/Recording Edited.mov"}));
    EXPECT_EQ(sound->played, 1);
}

TEST_F(RecordingFlowControllerTest, ThumbnailsOffStillPlaysTheSound)
{
    preferences.setShowThumbnail(false);
    startAndWaitForPanel();
    panel->stop();
    ASSERT_TRUE(spinUntilRecording([&] { return sound->played == 1; }));
    EXPECT_TRUE(thumbnails.shown.isEmpty());
}

TEST_F(RecordingFlowControllerTest, CancelAndFailuresReleaseTheGateWithAtMostOneWarning)
{
    // Cancelled selection: nothing shown, and the next request shows the overlay again.
    selector.cancel = true;
    controller().startRecording();
    // The counters run on through this test: six flows finish, while the warnings go 0, 1, 2, 3
    // and stay at 3 for the last one.
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 2; }));
    // The second request got as far as the overlay, which shows that the first cancellation gave
    // the gate back.
    EXPECT_EQ(selector.requests.size(), 2);
    EXPECT_TRUE(alerts.warnings.isEmpty());

    // A writer that cannot be made: one warning with its text.
    selector.cancel = false;
    writerError = std::make_exception_ptr(RecordingError::recordingFailed(RecordingError::destinationExists));
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 3; }));
    EXPECT_EQ(alerts.warnings, QStringList({"Vellumix: Recording failed: Recording destination already exists."}));

    // A pipeline error while recording: the movie is thrown away, one warning, and the state is idle again.
    writerError = nullptr;
    // With the writer error cleared, this flow gets as far as recording, so the failure that
    // follows strikes a running movie.
    startAndWaitForPanel();
    lastScreen->fail(std::make_exception_ptr(RecordingError::recordingFailed(QStringLiteral("display gone"))));
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 4; }));
    EXPECT_EQ(alerts.warnings.size(), 2);
    EXPECT_EQ(alerts.warnings.last(), "Vellumix: Recording failed: display gone");
    // One, not two: the flow before this one failed while its writer was being made, so it had
    // nothing to cancel.
    EXPECT_EQ(log->all().count("writer cancel"), 1);
    // Four flows so far, two cancelled and two failed, and each reported its end exactly once.
    EXPECT_EQ(stateChanges.count(false), 4);
    EXPECT_FALSE(controller().isActive());
    EXPECT_TRUE(thumbnails.shown.isEmpty());

    // The desktop refusing to share the screen: its reason inside a sentence of ours, not bare in lower case.
    screenStartError = std::make_exception_ptr(ScreenContentError(ScreenContentError::Kind::readFailed,
                                                                  QStringLiteral("the desktop refused the screen cast")));
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 5; }));
    EXPECT_EQ(alerts.warnings.size(), 3);
    EXPECT_EQ(alerts.warnings.last(), "Vellumix: Recording failed: the desktop refused the screen cast");
    EXPECT_FALSE(controller().isActive());

    // The person cancelling the desktop's screen chooser: as the cancelled selection, nothing is said.
    screenStartError = std::make_exception_ptr(ScreenContentError(ScreenContentError::Kind::cancelled,
                                                                  QStringLiteral("starting screen sharing was declined")));
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 6; }));
    // Still the three from before, so this ending added no warning.
    EXPECT_EQ(alerts.warnings.size(), 3);
    EXPECT_FALSE(controller().isActive());
}

// The overlay took the focus: closed with nothing to record, it is given back to the window that had it.
TEST_F(RecordingFlowControllerTest, ACancelledAreaGivesTheFocusBack)
{
    selector.cancel = true;
    // Moves the focus from 7 to another window while the area is being asked for, as an overlay
    // that takes the keyboard does. Without this there would be nothing to give back.
    selector.whileShown = [this] { focused = 0x600001; };
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
    // The focus may return only after flowFinished, hence a wait of its own.
    EXPECT_TRUE(spinUntilRecording([&] { return focused == 7u; }));
    // Exactly one activation. A 42 here would mean the window under the area was brought forward
    // although nothing was recorded.
    EXPECT_EQ(activations, QList<quint64>({7}));
}

TEST_F(RecordingFlowControllerTest, AFolderThatCannotBeMadeIsToldBeforeTheAreaIsAsked)
{
    folderUnavailable = true;
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
    EXPECT_EQ(alerts.warnings, QStringList({"Vellumix: Cannot locate a save destination for the recording."}));
    EXPECT_TRUE(selector.requests.isEmpty()) << "no overlay";
    EXPECT_TRUE(log->all().isEmpty()) << "nothing recorded";

    // Once it can be made, the area is asked for after it.
    folderUnavailable = false;
    selector.cancel = true;
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 2; }));
    // One request that failed and one that succeeded: the folder is asked for anew with each
    // recording and not remembered.
    EXPECT_EQ(folderRequests, 2);
    EXPECT_EQ(selector.requests.size(), 1);
}

TEST_F(RecordingFlowControllerTest, QuittingWaitsForTheMovieUntilItIsFinishedOrTheBoundHasPassed)
{
    // Set before the start, because the writer takes the gate over when it is made.
    writerFinishGate = std::make_shared<RecordingGate>();
    startAndWaitForPanel();
    // The writer never finishes: the wait gives up, and not before its bound.
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(controller().finishBeforeQuit(std::chrono::milliseconds(300)));
    EXPECT_GE(waited.elapsed(), 300);
    // The movie was asked to finish once, even though that did not complete within the bound.
    EXPECT_EQ(log->all().count("writer finish"), 1);
    // Lets the held writer finish, so the flow ends before the fixture is taken down.
    writerFinishGate->open();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
}

TEST_F(RecordingFlowControllerTest, QuittingEndsItsWaitWhenTheMovieIsFinished)
{
    startAndWaitForPanel();
    // Only the session's end returns before this bound; the bound would return too, but only once passed.
    const std::chrono::milliseconds bound = std::chrono::minutes(2);
    QElapsedTimer waited;
    waited.start();
    // No gate is set here, so the writer finishes at once and the call returns true long before
    // the two minutes are over.
    EXPECT_TRUE(controller().finishBeforeQuit(bound));
    EXPECT_LT(waited.elapsed(), bound.count());
    EXPECT_EQ(log->all().count("writer finish"), 1);
}

TEST_F(RecordingFlowControllerTest, WithoutADisplayOrPermissionNothingRecords)
{
    selector.noDisplay = true;
    controller().startRecording();
    ASSERT_TRUE(spinUntilRecording([&] { return finishedFlows == 1; }));
    EXPECT_EQ(alerts.warnings, QStringList({"Vellumix: No display found for screen recording."}));

    permission = false;
    controller().startRecording();
    ASSERT_TRUE(queuedWorkRan());
    // The count still stands at 1 from the request without a display. Without permission the flow
    // does not begin, so it neither finishes nor reports a change of state.
    EXPECT_EQ(finishedFlows, 1) << "the gate is not taken";
    EXPECT_EQ(stateChanges, QList<bool>({true, false}));

    permission = true;
    externallyBusy = true;
    controller().startRecording();
    ASSERT_TRUE(queuedWorkRan());
    // The one request is again that of the missing display. Neither the missing permission nor the
    // busy owner let a later one reach the overlay.
    EXPECT_EQ(selector.requests.size(), 1) << "dropped while a capture runs";
}

TEST_F(RecordingFlowControllerTest, QuittingWhileRecordingFinishesTheMovieWithoutAThumbnail)
{
    startAndWaitForPanel();
    EXPECT_TRUE(controller().finishBeforeQuit(std::chrono::seconds(3)));
    EXPECT_EQ(log->all().count("writer finish"), 1);
    // A thumbnail or sound put off to a later turn of the event loop would appear here, before the
    // checks that there is none.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_TRUE(thumbnails.shown.isEmpty());
    EXPECT_EQ(sound->played, 0);
    // finishBeforeQuit() closes the flow for good: this request shows no overlay, though the
    // earlier recording is over and nothing else is busy.
    controller().startRecording();
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(selector.requests.size(), 1) << "no new recording once quitting";
}

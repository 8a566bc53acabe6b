/*
 * Drives a RecordingSession through start, stop, discard, failure and a refused microphone, with
 * fakes in place of the screen, the microphone, the movie writer, the chrome and the alerts. The
 * fixture gives the session an environment whose factories return the fixture's own fakes, so a
 * test can deliver frames, raise errors or hold back the start from outside. What the session did
 * is read from shared logs, the list of lifecycle states and the fixture's fields. The session's
 * clock moves only when a test changes `now`. The parameterised test at the end lets a sound
 * server answer the microphone question instead of a fixed flag.
 */
#include "Capture/Recording/RecordingEnvironment.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingSession.h"
#include "Capture/Recording/SoundServerMicrophoneSource.h"
#include "Platform/MediaModule.h"
#include "Utilities/AlertPresenting.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/FakeRecordingPipeline.h"
#include "support/PrivateSoundServer.h"
#include "support/RecordingPanelPresses.h"
#include "support/TestPlatform.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using State = RecordingLifecycleState;

// The on-screen chrome as the session drives it.
struct FakeRecordingChrome : RecordingChrome
{
    // Kept apart from the chrome and shared with the fixture: the session owns the chrome through
    // a unique_ptr, so a test could not count on reading the chrome itself once the session is
    // done with it.
    struct Log
    {
        bool outlineShown = false;
        bool recordingStarted = false;
        std::optional<QRectF> panelFrame;
        bool microphoneShown = false;
        QStringList durationTexts;
        bool closed = false;
        RecordingPanelPresses panel;
    };
    explicit FakeRecordingChrome(std::shared_ptr<Log> shared) : log(std::move(shared)) {}

    void showOutline(const CaptureSelection&, double) override { log->outlineShown = true; }
    void recordingStarts(const CaptureSelection&) override { log->recordingStarted = true; }
    // The text passed here is the first entry of durationTexts; later entries come from
    // setDurationText. The listener stays weak, so the log does not keep a session alive.
    void showControlPanel(const CaptureSelection&, const QRectF& frame, const QString& durationText, bool microphoneEnabled,
                          std::weak_ptr<RecordingSession> listener) override
    {
        log->panelFrame = frame;
        log->microphoneShown = microphoneEnabled;
        log->durationTexts << durationText;
        log->panel.listener = std::move(listener);
    }
    void setDurationText(const QString& text) override { log->durationTexts << text; }
    void close() override
    {
        // A close counts only if something was shown before it. A check that `closed` is true
        // therefore also proves that the outline or the panel had been up.
        if (log->panelFrame || log->outlineShown)
            log->closed = true;
    }

    std::shared_ptr<Log> log;
};

struct FakeSessionAlerts : AlertPresenting
{
    // `whileShown`, when given, runs as the warning shows. It closes at once, unless `closeLater` is set: then it
    // stays open until the test runs `close`.
    void showWarning(const QString& title, const QString& message, std::function<void()> closed = {}) override
    {
        // Title and message become one string, so a test compares both at once, as in "Microphone
        // Access Denied / Recording will continue without microphone audio."
        warnings << title + " / " + message;
        // Runs before `closed` is stored or called, so whatever the callback does to the session
        // happens while the warning still counts as open.
        if (whileShown)
            whileShown();
        if (closeLater)
            close = std::move(closed);
        else if (closed)
            closed();
    }
    std::function<void()> whileShown;
    bool closeLater = false;
    std::function<void()> close;
    void confirmUnsavedChanges(std::function<void(int)> answered) override { answered(firstButtonReturn); }
    void showScreenRecordingPermissionDenied(std::function<void()> = {}) override {}
    QStringList warnings;
};

QImage sessionTestFrame()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The odd size and the half-point origin are deliberate test values: 641 x 361 points at scale 2
// must give a movie of 1282 x 722 pixels, and the panel's top is expected at 239 + 361 + 14 = 614.
CaptureSelection sessionSelection()
{
    Screen screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    screen.visibleFrame = QRectF(0, 25, 1440, 875);
    screen.backingScaleFactor = 2;
    return {screen, QRectF(400.5, 239, 641, 361)};
}

class RecordingSessionTest : public ::testing::Test
{
protected:
    // The session gets pointers to the fixture's members and callbacks that capture `this`, so it
    // must be gone before the fixture is. The tests hold it in a local variable, which sees to
    // that.
    std::shared_ptr<RecordingSession> make(bool withMicrophone)
    {
        RecordingConfiguration configuration;
        configuration.recordingDirectoryProvider = [this] { return folder.path(); };
        // The date is ignored, so every session of one test aims at the same path. The test of a
        // writer that cannot be made relies on this to put a file in the way.
        configuration.fileNameProvider = [](const QDateTime&) { return QStringLiteral("Recording.mov"); };
        RecordingSession::Dependencies dependencies;
        dependencies.environment = &environment;
        dependencies.alerts = &alerts;
        dependencies.pool = &testPools().userInitiated();
        // Reads the fixture's field at each call, so assigning `now` between two ticks is enough
        // to move the session's clock.
        dependencies.now = [this] { return now; };
        dependencies.tickInterval = std::chrono::hours(1);  // the test ticks
        return RecordingSession::create(sessionSelection(), configuration, withMicrophone, [this] { ++activations; },
                                        dependencies, [this](State state) { states.push_back(state); });
    }

    // Runs the session until it records (or ends).
    QCoro::Task<std::optional<RecordingResult>> startRecording(const std::shared_ptr<RecordingSession>& session)
    {
        // A QCoro task begins to run when it is called, not when it is awaited. The session is
        // thus already starting here, and the returned task serves to collect its outcome later.
        QCoro::Task<std::optional<RecordingResult>> running = session->run();
        waitUntilNot(session, State::starting);
        return running;
    }

    // Gives up after ten seconds without reporting it, so callers check the state themselves
    // afterwards.
    void waitUntilNot(const std::shared_ptr<RecordingSession>& session, State state)
    {
        (void)QTest::qWaitFor([&] { return session->lifecycleState() != state; }, 10000);
    }

    QTemporaryDir folder;
    // Has to stay above the three fakes below: members are initialised in the order they are
    // declared, and each fake is built with this log. Sharing one log also puts the calls to all
    // of them in a single order.
    std::shared_ptr<RecordingPipelineLog> log = std::make_shared<RecordingPipelineLog>();
    std::shared_ptr<FakeScreenRecordingSource> screen = std::make_shared<FakeScreenRecordingSource>(log);
    std::shared_ptr<FakeMicrophoneSource> microphone = std::make_shared<FakeMicrophoneSource>(log);
    std::shared_ptr<FakeRecordingFileWriter> writer = std::make_shared<FakeRecordingFileWriter>(log);
    std::shared_ptr<FakeRecordingChrome::Log> chrome = std::make_shared<FakeRecordingChrome::Log>();
    FakeSessionAlerts alerts;
    bool microphoneGranted = true;
    MediaModule* soundServerMedia = nullptr;  // given: the sound server answers the microphone question
    // While set, each attempt to make a writer throws it. It is not cleared by being thrown, so a
    // second session in the same test fails in the same way.
    std::exception_ptr writerError;
    bool writerLeavesFile = false;
    QString writtenPath;
    QSize videoSize;
    bool writerWithSound = false;
    int activations = 0;
    RecordingSession::Clock::time_point now {};
    std::vector<State> states;

    // The fixture's pipeline parts and chrome; the writer notes what it was asked for.
    struct FakeEnvironment final : RecordingEnvironment
    {
        // Holds a reference to the fixture rather than copies of its parts. A test can therefore
        // replace `screen` or `chrome` between two sessions, and the next session gets the new
        // one.
        explicit FakeEnvironment(RecordingSessionTest& test) : t(test) {}
        std::shared_ptr<ScreenRecordingSource> makeScreenSource(const Screen&, const QRectF&,
                                                                const RecordingConfiguration&) override
        {
            return t.screen;
        }
        std::shared_ptr<MicrophoneSource> makeMicrophoneSource() override { return t.microphone; }
        std::shared_ptr<RecordingFileWriting> makeFileWriter(const QString& path, QSize size, const RecordingConfiguration&,
                                                             bool withSound) override
        {
            // Noted before anything can throw, so an empty writtenPath means that no writer was
            // ever asked for, not that making one failed.
            t.writtenPath = path;
            t.videoSize = size;
            t.writerWithSound = withSound;
            // The file is created before the error is thrown, which imitates a writer that fails
            // after it has already touched the disk.
            if (t.writerLeavesFile) {
                QFile partial(path);
                partial.open(QIODevice::WriteOnly);
            }
            if (t.writerError)
                std::rethrow_exception(t.writerError);
            return t.writer;
        }
        QCoro::Task<MicrophoneAccess> microphoneAccess() override
        {
            // Only the answer comes from the sound server in this case. The microphone source
            // stays the fake one, so the log still tells whether it was started.
            if (t.soundServerMedia) {
                QCoro::Task<MicrophoneAccess> asking =
                    SoundServerMicrophoneSource::access(*t.soundServerMedia, testPools().userInitiated());
                co_return co_await std::move(asking);
            }
            co_return t.microphoneGranted ? MicrophoneAccess::granted : MicrophoneAccess::noMicrophone;
        }
        std::unique_ptr<RecordingChrome> makeChrome() override { return std::make_unique<FakeRecordingChrome>(t.chrome); }
        RecordingSessionTest& t;
    } environment {*this};
};

// Waits for the task and returns the error it ends with. An exception of another type passes
// through to the test. If the task ends normally there is no Error to return, so the failure is
// recorded and a logic_error leaves the function instead.
template <typename Error>
Error sessionErrorOf(QCoro::Task<std::optional<RecordingResult>> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "no error of that kind";
    throw std::logic_error("no error");
}

}  // namespace

// Follows one recording from start to kept movie. The five seconds are added after the session is
// made but before it runs, so a session that counted from its creation would show 00:05 too much.
TEST_F(RecordingSessionTest, StopKeepsTheMovieAndTheElapsedTimeCountsFromThePipelinesStart)
{
    const auto session = make(true);
    now += std::chrono::seconds(5);  // the selection took a while: not counted
    QCoro::Task<std::optional<RecordingResult>> running = startRecording(session);
    ASSERT_EQ(session->lifecycleState(), State::recording);
    EXPECT_TRUE(chrome->outlineShown);
    EXPECT_EQ(writtenPath, folder.filePath("Recording.mov"));
    EXPECT_EQ(videoSize, QSize(1282, 722)) << "641 x 361 points at scale 2, even";
    EXPECT_TRUE(writerWithSound);
    EXPECT_TRUE(chrome->microphoneShown);
    EXPECT_EQ(activations, 1) << "the recorded application comes forward";
    // Below the selection, 14 pt between them.
    ASSERT_TRUE(chrome->panelFrame);
    EXPECT_EQ(chrome->panelFrame->top(), 239 + 361 + 14);

    // The panel opened with "00:00", so the tick at 0.9 s changes nothing and must add no entry:
    // four ticks and the opening text give four entries, not five. Fractions are cut off, so 59.99
    // s reads 00:59, and minutes run on past the hour, so 3665 s reads 61:05.
    for (const double seconds : {0.9, 1.0, 59.99, 3665.0}) {
        now = RecordingSession::Clock::time_point {} + std::chrono::seconds(5)
            + std::chrono::milliseconds(qint64(seconds * 1000));
        session->tick();
    }
    EXPECT_EQ(chrome->durationTexts, QStringList({"00:00", "00:01", "00:59", "61:05"}));

    screen->deliver({sessionTestFrame(), 1});
    session->stop();
    session->stop();  // a second press finds the session finishing
    const std::optional<RecordingResult> result = waitForTask(std::move(running));
    ASSERT_TRUE(result);
    // Differs from the path the writer was asked for above: the result is what the pipeline
    // reports, not something the session puts together from its configuration.
    EXPECT_EQ(result->filePath, "/recordings/Recording.mov");
    EXPECT_TRUE(chrome->closed);
    EXPECT_EQ(log->all().count("writer finish"), 1);
    EXPECT_EQ(states, std::vector<State>({State::starting, State::recording, State::finishing, State::finished}));
    EXPECT_EQ(session->lifecycleState(), State::finished);

    // Runs once.
    const RecordingError again = sessionErrorOf<RecordingError>(session->run());
    // The error has to arrive through the task. Thrown directly by run(), it would escape while
    // the argument is evaluated, before the helper's try block is entered.
    EXPECT_EQ(again, RecordingError::recordingFailed(RecordingError::sessionRanTwice));
}

TEST_F(RecordingSessionTest, DiscardAndAStopWhileStartingYieldNothing)
{
    {
        const auto session = make(false);
        QCoro::Task<std::optional<RecordingResult>> running = startRecording(session);
        ASSERT_TRUE(chrome->panel.shown());
        chrome->panel.discard();
        EXPECT_FALSE(waitForTask(std::move(running)));
        EXPECT_TRUE(chrome->closed);
        // Compares the whole log, so it also rules out a microphone start and a finished movie,
        // and requires the screen to stop before the writer is cancelled.
        EXPECT_EQ(log->all(), QStringList({"screen start", "screen stop", "writer cancel"}));
        EXPECT_FALSE(writerWithSound);
    }
    {
        // Stop before the screen has started: no panel, nothing kept, the microphone never asked for.
        screen = std::make_shared<FakeScreenRecordingSource>(log);
        screen->startGate = std::make_shared<RecordingGate>();
        // A new log is needed because the first session left `closed` and `panelFrame` set in the
        // old one, which would decide the checks below.
        chrome = std::make_shared<FakeRecordingChrome::Log>();
        activations = 0;
        const auto session = make(false);
        QCoro::Task<std::optional<RecordingResult>> running = session->run();
        // Lets the start run as far as the closed gate. The stop must come while the state is
        // still starting, and the gate opens only after it, so the session meets the request when
        // its start resumes.
        QCoreApplication::processEvents();
        ASSERT_EQ(session->lifecycleState(), State::starting);
        session->stop();
        screen->startGate->open();
        EXPECT_FALSE(waitForTask(std::move(running)));
        EXPECT_FALSE(chrome->panelFrame);
        EXPECT_TRUE(chrome->closed);
        EXPECT_EQ(activations, 0);
    }
}

// Both errors are raised before the test waits for the outcome. The writer's comes first and must
// win; the later one from the screen may neither replace it nor cancel the writer a second time.
TEST_F(RecordingSessionTest, APipelineErrorDiscardsTheMovieAndTheFirstErrorIsTheOutcome)
{
    const auto session = make(false);
    QCoro::Task<std::optional<RecordingResult>> running = startRecording(session);
    ASSERT_EQ(session->lifecycleState(), State::recording);
    writer->fail(std::make_exception_ptr(RecordingError::recordingFailed(QStringLiteral("disk full"))));
    screen->fail(std::make_exception_ptr(RecordingError::recordingFailed(QStringLiteral("display gone"))));
    const RecordingError error = sessionErrorOf<RecordingError>(std::move(running));
    EXPECT_EQ(error, RecordingError::recordingFailed(QStringLiteral("disk full")));
    EXPECT_TRUE(chrome->closed);
    EXPECT_EQ(log->all().count("writer cancel"), 1);
    EXPECT_EQ(log->all().count("writer finish"), 0);
}

TEST_F(RecordingSessionTest, RefusedMicrophoneWarnsAndRecordsWithoutSound)
{
    microphoneGranted = false;
    const auto session = make(true);
    QCoro::Task<std::optional<RecordingResult>> running = startRecording(session);
    ASSERT_EQ(session->lifecycleState(), State::recording);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.warnings.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.warnings,
              QStringList({"Microphone Access Denied / Recording will continue without microphone audio."}));
    EXPECT_FALSE(session->microphoneEnabled());
    EXPECT_FALSE(chrome->microphoneShown) << "the indicator shows the microphone off";
    EXPECT_FALSE(writerWithSound);
    EXPECT_FALSE(log->all().contains("microphone start"));
    screen->deliver({sessionTestFrame(), 1});
    session->stop();
    EXPECT_TRUE(waitForTask(std::move(running)));
}

// The microphone's warning waits for the person's answer, and so does the start: while the box is up nothing is
// written and there is no control panel, so the box is not in the movie and no Stop shows that could not be pressed.
// The recording begins once it is answered; a session ended while it was up starts nothing.
TEST_F(RecordingSessionTest, TheStartWaitsForTheMicrophoneWarning)
{
    // The ended session first: it leaves the fixture's writer and chrome untouched for the answered one.
    for (const bool endedMeanwhile : {true, false}) {
        SCOPED_TRACE(endedMeanwhile ? "ended while warned" : "answered");
        microphoneGranted = false;
        alerts.closeLater = true;
        const auto session = make(true);
        // These begin with the opposite of what is expected, so the checks fail if the callback
        // never ran.
        State whileWarned = State::idle;
        bool writerWhileWarned = true;
        bool panelWhileWarned = true;
        bool recordedWhileWarned = true;
        // Captures this pass's locals by reference. The next pass installs its own callback before
        // its session runs, so the old one is not called again.
        alerts.whileShown = [&] {
            whileWarned = session->lifecycleState();
            writerWhileWarned = !writtenPath.isEmpty();
            panelWhileWarned = chrome->panelFrame.has_value();
            recordedWhileWarned = chrome->recordingStarted;
            if (endedMeanwhile)
                session->discard();
        };
        QCoro::Task<std::optional<RecordingResult>> running = session->run();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.warnings.isEmpty(); }, 10000));
        EXPECT_EQ(whileWarned, State::starting);
        EXPECT_FALSE(writerWhileWarned) << "no movie is begun while the box is up";
        EXPECT_FALSE(panelWhileWarned) << "no control panel while the box is up";
        EXPECT_FALSE(recordedWhileWarned) << "the area counts as recorded only once the box is gone, so the box "
                                             "is not kept out of it and waiting for the recording's end";
        // Emptied so that the next pass waits for its own warning instead of finding this one.
        alerts.warnings.clear();
        // Gives queued work a chance to run, so a session that is still starting is really held by
        // the warning. A discarded one is already finished here, without waiting for the box to
        // close.
        QCoreApplication::processEvents();
        EXPECT_EQ(session->lifecycleState(), endedMeanwhile ? State::finished : State::starting)
            << "nothing begins until the warning is closed";
        EXPECT_TRUE(writtenPath.isEmpty());
        ASSERT_TRUE(alerts.close);
        // Takes the callback out before calling it, so the next pass cannot mistake it for the one
        // its own warning stores.
        std::exchange(alerts.close, nullptr)();
        if (endedMeanwhile) {
            EXPECT_FALSE(waitForTask(std::move(running)).has_value());
            EXPECT_TRUE(writtenPath.isEmpty()) << "nothing was started";
            EXPECT_EQ(session->lifecycleState(), State::finished);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->lifecycleState() == State::recording; }, 10000));
        EXPECT_TRUE(chrome->recordingStarted);
        EXPECT_TRUE(chrome->panelFrame.has_value());
        EXPECT_FALSE(writerWithSound);
        screen->deliver({sessionTestFrame(), 1});
        session->stop();
        EXPECT_TRUE(waitForTask(std::move(running)));
    }
}

TEST_F(RecordingSessionTest, AWriterThatCannotBeMadeEndsTheStartAndKeepsAnOlderFile)
{
    // A file already at the path is kept by the failed start.
    {
        QFile older(folder.filePath("Recording.mov"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    writerError = std::make_exception_ptr(RecordingError::recordingFailed(RecordingError::destinationExists));
    const auto session = make(false);
    const RecordingError error = sessionErrorOf<RecordingError>(session->run());
    EXPECT_EQ(error, RecordingError::recordingFailed(RecordingError::destinationExists));
    EXPECT_TRUE(QFile::exists(folder.filePath("Recording.mov")));
    EXPECT_TRUE(chrome->closed) << "the outline goes";
    // A failed start still passes through finishing, but never through recording.
    EXPECT_EQ(states, std::vector<State>({State::starting, State::finishing, State::finished}));

    // A file that the failed attempt itself left behind goes.
    QFile::remove(folder.filePath("Recording.mov"));
    writerLeavesFile = true;
    // The error is the same as in the first attempt, so it cannot tell the session whether to
    // delete the file. What differs is that no file was there beforehand.
    sessionErrorOf<RecordingError>(make(false)->run());
    EXPECT_FALSE(QFile::exists(folder.filePath("Recording.mov")));
}

// The application asks the sound server itself whether there is a microphone: a server that does not answer, or
// answers without anything to record from, gets the person a warning that says which, and a silent movie; one with
// a source records with sound.
struct SoundServerCase
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores, and each name once.
    const char* name;
    enum class Server { unreachable, withoutSources, withSource } server;
    bool recordsSound;
    // Null when no warning may appear.
    const char* warning;
};

class RecordingSoundServerTest : public RecordingSessionTest, public ::testing::WithParamInterface<SoundServerCase>
{
protected:
    static MediaModule& media()
    {
        static MediaModule module;
        return module;
    }
};

TEST_P(RecordingSoundServerTest, TheMicrophoneIsUsedOnlyWhenTheServerNamesASource)
{
    const SoundServerCase& scenario = GetParam();
    QTemporaryDir nowhere;
    std::optional<PrivateSoundServer> server;
    // Remembered separately because qgetenv returns an empty array both for an unset variable and
    // for an empty one, and the two are restored differently.
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    const QByteArray previousServer = qgetenv("PULSE_SERVER");
    // Also runs when the test leaves early through a skip or a failed assertion. The server goes
    // first: it restores the variable itself, and doing so later would overwrite the value set
    // here.
    const auto restoreServer = qScopeGuard([&] {
        server.reset();  // it puts back what it found
        if (hadServer)
            qputenv("PULSE_SERVER", previousServer);
        else
            qunsetenv("PULSE_SERVER");
    });
    if (scenario.server == SoundServerCase::Server::unreachable) {
        qputenv("PULSE_SERVER", PrivateSoundServer::unreachableAddress(nowhere).toLocal8Bit());
    } else {
        if (!PrivateSoundServer::isInstalled())
            GTEST_SKIP() << "pulseaudio is needed for a sound server without a sound card (Debian package pulseaudio)";
        server.emplace(scenario.server == SoundServerCase::Server::withSource ? 440 : PrivateSoundServer::withoutSources);
        const QString failure = server->start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    soundServerMedia = &media();

    const auto session = make(true);
    // Waits by itself rather than through startRecording, whose limit is ten seconds; here the
    // start includes a sound server's answer and gets thirty.
    QCoro::Task<std::optional<RecordingResult>> running = session->run();
    (void)QTest::qWaitFor([&] { return session->lifecycleState() != State::starting; }, 30000);
    ASSERT_EQ(session->lifecycleState(), State::recording);

    // The list must be empty, not hold one empty string, when no warning is expected, or the
    // comparison below would fail.
    const QStringList warned = scenario.warning ? QStringList({QString::fromUtf8(scenario.warning)}) : QStringList();
    if (scenario.warning) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.warnings.isEmpty(); }, 10000));
    }
    EXPECT_EQ(alerts.warnings, warned);
    EXPECT_EQ(writerWithSound, scenario.recordsSound);
    EXPECT_EQ(session->microphoneEnabled(), scenario.recordsSound);
    EXPECT_EQ(chrome->microphoneShown, scenario.recordsSound) << "the indicator shows the microphone's state";
    EXPECT_EQ(log->all().contains("microphone start"), scenario.recordsSound);
    screen->deliver({sessionTestFrame(), 1});
    session->stop();
    EXPECT_TRUE(waitForTask(std::move(running)));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RecordingSoundServerTest,
    ::testing::Values(SoundServerCase {"NoServer", SoundServerCase::Server::unreachable, false,
                                       "No Sound Server / No sound server was reached, so there is no microphone to "
                                       "record from. Recording will continue without microphone audio."},
                      SoundServerCase {"ServerWithoutSources", SoundServerCase::Server::withoutSources, false,
                                       "Microphone Access Denied / Recording will continue without microphone audio."},
                      SoundServerCase {"ServerWithASource", SoundServerCase::Server::withSource, true, nullptr}),
    [](const ::testing::TestParamInfo<SoundServerCase>& tested) { return std::string(tested.param.name); });

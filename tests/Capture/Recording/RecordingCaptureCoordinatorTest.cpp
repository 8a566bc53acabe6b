/*
 * Drives a recording coordinator through start, capture and finish with fake sources and a fake
 * writer, and checks what comes out. The fakes of one pipeline append their calls to a shared log,
 * so a single list comparison proves both which calls were made and their order. Gates hold a
 * start or finish half way, so that a stop or a second finish can arrive in between. Frames and
 * sound are pushed in by hand through the fakes, and state changes are collected by the fixture
 * under a mutex. A coordinator takes the sources and writer the fixture holds when it is made, so
 * replacements have to be in place before that.
 */
#include "Capture/Recording/RecordingCaptureCoordinator.h"
#include "Capture/Recording/RecordingError.h"
#include "Utilities/CancellationError.h"
#include "Utilities/WaitForTask.h"
#include "Utilities/WorkerPools.h"
#include "support/FakeRecordingPipeline.h"
#include "support/TestPlatform.h"

#include <gtest/gtest.h>

namespace {

using State = RecordingLifecycleState;

// A picture of one colour, small enough to compare cheaply. Filling an RGB32 image from a QColor
// also sets its pad byte to 0xff, so these frames start out opaque.
QImage coordinatorTestFrame(const QColor& colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// As a stream hands on a frame read into shared memory: the pad byte as the X server left it, 0.
QImage withPadByteZero(QImage image)
{
    // The image came in by value, and the first non-const scanLine() detaches it from the caller's
    // pixels, so the original keeps its pad bytes. A red pixel goes from 0xffff0000 to 0x00ff0000.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] &= 0x00ffffffu;
    }
    return image;
}

// Needed beside the comparison of images, because QImage's == ignores the pad byte of RGB32: a
// poster with pad bytes of 0 would still equal the expected picture.
bool everyPadByteOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // constScanLine() reads without detaching, so the check looks at the very buffer it was
        // given.
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The shift leaves the top byte alone: 0xffff0000 gives 0xff and passes, 0x00ff0000
            // gives 0 and ends the search.
            if ((row[x] >> 24) != 0xffu)
                return false;
        }
    }
    return true;
}

// Runs the work and hands back a copy of the error it throws, so that a test can compare it or
// ignore it. Any other outcome is recorded as a test failure and then leaves by an exception,
// since there is no Error to return.
template <typename Error>
Error errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        // This handler has to come before the one for std::exception, which would otherwise catch
        // an Error derived from it first.
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "no error";
    // ADD_FAILURE does not leave the function, so the throw ends the path that has no value to
    // return.
    throw std::logic_error("no error");
}

// Holds one pipeline of fakes around a common log, plus the states reported so far. The states are
// not cleared when a test makes another coordinator, so they add up over all coordinators of that
// test.
class RecordingCaptureCoordinatorTest : public ::testing::Test
{
protected:
    // Builds a coordinator from the current fields. Without a microphone it gets a null source,
    // and the fake in the field stays unused.
    std::shared_ptr<RecordingCaptureCoordinator> make(bool withMicrophone,
                                                      RecordingCaptureCoordinator::PosterFrameReader reader = {})
    {
        return RecordingCaptureCoordinator::create(screen, withMicrophone ? microphone : nullptr, writer,
            testPools().userInitiated(), std::move(reader), [this](State state) {
                // The coordinator is given a worker pool, so a state may be reported from another
                // thread than the one reading the list.
                std::lock_guard lock(statesMutex);
                states.push_back(state);
            });
    }

    // Returns a copy made under the lock, so the comparison afterwards needs no lock.
    std::vector<State> reportedStates()
    {
        std::lock_guard lock(statesMutex);
        return states;
    }

    // Declared ahead of the fakes because members are initialised in this order and each fake
    // takes the log.
    std::shared_ptr<RecordingPipelineLog> log = std::make_shared<RecordingPipelineLog>();
    std::shared_ptr<FakeScreenRecordingSource> screen = std::make_shared<FakeScreenRecordingSource>(log);
    std::shared_ptr<FakeMicrophoneSource> microphone = std::make_shared<FakeMicrophoneSource>(log);
    std::shared_ptr<FakeRecordingFileWriter> writer = std::make_shared<FakeRecordingFileWriter>(log);
    std::mutex statesMutex;
    std::vector<State> states;
};

}  // namespace

TEST_F(RecordingCaptureCoordinatorTest, RecordsAndFinishesInTheFixedOrder)
{
    auto coordinator = make(true);
    waitForTask(coordinator->start());
    EXPECT_EQ(coordinator->lifecycleState(), State::recording);
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start"}));

    // The poster is the first frame that has a picture; every buffer reaches the writer.
    screen->deliver({QImage(), 1});
    // The first picture arrives with pad bytes of 0, so the opaque poster checked below cannot be
    // had by merely passing the frame on.
    const QImage firstPicture = withPadByteZero(coordinatorTestFrame(Qt::red));
    screen->deliver({firstPicture, 2});
    screen->deliver({coordinatorTestFrame(Qt::blue), 3});
    microphone->deliver(AudioSampleBuffer {});
    EXPECT_EQ(writer->videoBuffers, 3);
    EXPECT_EQ(writer->audioBuffers, 1);

    const std::optional<RecordingResult> result = waitForTask(coordinator->finish(false));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->filePath, "/recordings/Recording.mov");
    EXPECT_EQ(result->posterFrame, coordinatorTestFrame(Qt::red));
    // A copy of its own, opaque to whoever draws it as ARGB; the frame's buffer goes back to the stream.
    EXPECT_TRUE(everyPadByteOpaque(result->posterFrame));
    // Different pixel addresses show a deep copy; a shared QImage would have the same ones.
    EXPECT_NE(result->posterFrame.constBits(), firstPicture.constBits());
    EXPECT_EQ(result->duration, 2.5);
    EXPECT_TRUE(result->hadMicrophoneTrack);
    // The last frame with a picture came at 3, one after the one before it: the sound is waited for until 4.
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start", "microphone delivers until 4", "microphone stop",
                                       "screen stop", "writer finish"}));
    EXPECT_EQ(reportedStates(), std::vector<State>({State::starting, State::recording, State::finishing, State::finished}));

    // Once finished: the same outcome again, nothing more reaches the writer, and a second start is refused.
    EXPECT_EQ(waitForTask(coordinator->finish(true))->filePath, result->filePath);
    // The screen fake can still push frames after the stop, so the count staying at 3 shows the
    // coordinator turning this one away.
    screen->deliver({coordinatorTestFrame(Qt::green), 4});
    EXPECT_EQ(writer->videoBuffers, 3);
    const RecordingError twice = errorOf<RecordingError>([&] { waitForTask(coordinator->start()); });
    EXPECT_EQ(twice, RecordingError::recordingFailed(RecordingError::startedTwice));
    // Neither the repeated finish nor the refused start reported a further state.
    EXPECT_EQ(reportedStates().size(), 4u);
}

// The end of the sound is the last frame with a picture plus its distance from the picture before
// it: 1100 + (1100 - 1040) = 1160. The empty frame at 1080 is left out; counting it would give
// 1120.
TEST_F(RecordingCaptureCoordinatorTest, AKeptMovieEndsAtItsLastFrameWithTheSoundTheServerStillHeld)
{
    auto coordinator = make(true);
    waitForTask(coordinator->start());
    screen->deliver({coordinatorTestFrame(Qt::red), 1000});
    screen->deliver({coordinatorTestFrame(Qt::red), 1040});
    screen->deliver({QImage(), 1080});  // a frame the stream could not fill shows nothing
    screen->deliver({coordinatorTestFrame(Qt::red), 1100});
    microphone->deliver(AudioSampleBuffer {});
    // While the server hands over its last sound, the screen goes on: its frames are after the stop.
    microphone->heldSound = {AudioSampleBuffer {}, AudioSampleBuffer {}};
    // Runs while finish waits for the microphone. The frame at 1140 lies before the sound's end at
    // 1160 and is still refused, because finishing has begun.
    microphone->whileDelivering = [&] { screen->deliver({coordinatorTestFrame(Qt::blue), 1140}); };

    ASSERT_TRUE(waitForTask(coordinator->finish(false)));
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start", "microphone delivers until 1160",
                                       "microphone stop", "screen stop", "writer finish"}));
    // One buffer came before the stop and two were held back, which makes 3.
    EXPECT_EQ(writer->audioBuffers, 3) << "the held sound reaches the movie";
    // The frames at 1000, 1040, 1080 and 1100 count, the empty one included.
    EXPECT_EQ(writer->videoBuffers, 4) << "no frame after the stop";
}

TEST_F(RecordingCaptureCoordinatorTest, WithoutAFramePictureNoSoundIsWaitedFor)
{
    // No delivered frame can serve as the poster here, so the reader supplies one and finish has a
    // result to return.
    auto coordinator = make(true, [](const QString&) { return coordinatorTestFrame(Qt::magenta); });
    waitForTask(coordinator->start());
    screen->deliver({QImage(), 1});
    ASSERT_TRUE(waitForTask(coordinator->finish(false)));
    // With no picture there is no end time to work out, so the log goes straight to the
    // microphone's stop with no delivery step before it.
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start", "microphone stop", "screen stop", "writer finish"}));
}

TEST_F(RecordingCaptureCoordinatorTest, StopWhileTheScreenStartsYieldsNothing)
{
    auto coordinator = make(true);
    // The gate must be set before start(), which runs up to it at once and stays suspended there.
    screen->startGate = std::make_shared<RecordingGate>();
    QCoro::Task<> starting = coordinator->start();
    QCoro::Task<std::optional<RecordingResult>> finishing = coordinator->finish(false);
    // The state changes as soon as finish is called, although the start is still waiting at its
    // gate.
    EXPECT_EQ(coordinator->lifecycleState(), State::finishing);
    screen->startGate->open();

    // The caller of start learns of the stop as a cancellation, while finish returns an empty
    // result instead of an error.
    errorOf<CancellationError>([&] { waitForTask(std::move(starting)); });
    EXPECT_FALSE(waitForTask(std::move(finishing)));
    // The screen is stopped again, the microphone never started, and the movie is thrown away.
    EXPECT_EQ(log->all(), QStringList({"screen start", "screen stop", "writer cancel"}));
    // The recording state is missing because the start was stopped before it completed.
    EXPECT_EQ(reportedStates(), std::vector<State>({State::starting, State::finishing, State::finished}));
}

TEST_F(RecordingCaptureCoordinatorTest, FramesReachTheWriterOnceItsEncodersAreOpen)
{
    // The screen starts while the encoders open; its frames until then are not part of the movie.
    writer->readyGate = std::make_shared<RecordingGate>();
    auto coordinator = make(false);
    QCoro::Task<> starting = coordinator->start();
    // The screen has been asked to start although the encoders are still held at the gate: the two
    // overlap.
    EXPECT_EQ(log->all(), QStringList({"screen start"}));
    EXPECT_EQ(coordinator->lifecycleState(), State::starting);
    screen->deliver({coordinatorTestFrame(Qt::red), 1});
    EXPECT_EQ(writer->videoBuffers, 0);
    writer->readyGate->open();
    waitForTask(std::move(starting));
    EXPECT_EQ(coordinator->lifecycleState(), State::recording);
    screen->deliver({coordinatorTestFrame(Qt::blue), 2});
    EXPECT_EQ(writer->videoBuffers, 1);
    // The poster is blue, not red: a frame that comes too early for the movie is not taken as its
    // poster either.
    EXPECT_EQ(waitForTask(coordinator->finish(false))->posterFrame, coordinatorTestFrame(Qt::blue));

    // Puts a new log and new fakes into the fixture, so the next log comparison starts from empty.
    // Call it before setting errors or gates and before make(), or those would belong to the old
    // fakes.
    const auto freshPipeline = [this] {
        log = std::make_shared<RecordingPipelineLog>();
        screen = std::make_shared<FakeScreenRecordingSource>(log);
        microphone = std::make_shared<FakeMicrophoneSource>(log);
        writer = std::make_shared<FakeRecordingFileWriter>(log);
    };
    // Encoders that cannot open: the start fails with their error, the screen stops, the microphone is never asked.
    freshPipeline();
    // Made with a microphone on purpose, so that its absence from the log below means something.
    writer->readyError = std::make_exception_ptr(RecordingError::recordingFailed(RecordingError::videoInputRefused));
    auto refused = make(true);
    EXPECT_EQ(errorOf<RecordingError>([&] { waitForTask(refused->start()); }),
              RecordingError::recordingFailed(RecordingError::videoInputRefused));
    EXPECT_EQ(log->all(), QStringList({"screen start", "screen stop", "writer cancel"}));

    // Stopped while the encoders open: nothing comes of it.
    freshPipeline();
    writer->readyGate = std::make_shared<RecordingGate>();
    auto stopped = make(false);
    QCoro::Task<> startingToStop = stopped->start();
    // Both tasks are pending when the gate opens: the start has to notice the stop once the
    // encoders are ready.
    QCoro::Task<std::optional<RecordingResult>> finishing = stopped->finish(false);
    writer->readyGate->open();
    errorOf<CancellationError>([&] { waitForTask(std::move(startingToStop)); });
    EXPECT_FALSE(waitForTask(std::move(finishing)));
    EXPECT_EQ(log->all(), QStringList({"screen start", "screen stop", "writer cancel"}));
}

TEST_F(RecordingCaptureCoordinatorTest, ConcurrentFinishesGetTheOneOutcome)
{
    auto coordinator = make(false);
    waitForTask(coordinator->start());
    screen->deliver({coordinatorTestFrame(Qt::yellow), 1});
    // Holds the first finish inside the writer, so that the second and third calls arrive while it
    // is under way.
    writer->finishGate = std::make_shared<RecordingGate>();
    QCoro::Task<std::optional<RecordingResult>> first = coordinator->finish(false);
    // Asks to discard, but the first call has already settled that the movie is kept, so this one
    // gets the same file too.
    QCoro::Task<std::optional<RecordingResult>> second = coordinator->finish(true);
    QCoro::Task<std::optional<RecordingResult>> third = coordinator->finish(false);
    writer->finishGate->open();

    const std::optional<RecordingResult> a = waitForTask(std::move(first));
    const std::optional<RecordingResult> b = waitForTask(std::move(second));
    const std::optional<RecordingResult> c = waitForTask(std::move(third));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b->filePath, a->filePath);
    EXPECT_EQ(c->posterFrame, a->posterFrame);
    EXPECT_EQ(log->all().count("writer finish"), 1);
    EXPECT_EQ(log->all().count("writer cancel"), 0);
    EXPECT_EQ(reportedStates(), std::vector<State>({State::starting, State::recording, State::finishing, State::finished}));
}

TEST_F(RecordingCaptureCoordinatorTest, AFailedStartIsUndoneAndIsTheOutcome)
{
    // The screen is already running when the microphone fails, so there is something to undo.
    microphone->startError = std::make_exception_ptr(RecordingError::recordingFailed(RecordingError::noMicrophone));
    auto coordinator = make(true);
    const RecordingError failure = errorOf<RecordingError>([&] { waitForTask(coordinator->start()); });
    EXPECT_EQ(failure, RecordingError::recordingFailed(RecordingError::noMicrophone));
    // The screen is stopped, but the microphone is not, since it never came up.
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start", "screen stop", "writer cancel"}));
    EXPECT_EQ(reportedStates(), std::vector<State>({State::starting, State::finishing, State::finished}));
    // The failure is kept as the outcome: a later finish throws the same error instead of
    // returning an empty result.
    EXPECT_EQ(errorOf<RecordingError>([&] { waitForTask(coordinator->finish(false)); }), failure);

    // A screen that cannot start: the microphone is never asked.
    auto log2 = std::make_shared<RecordingPipelineLog>();
    screen = std::make_shared<FakeScreenRecordingSource>(log2);
    microphone = std::make_shared<FakeMicrophoneSource>(log2);
    writer = std::make_shared<FakeRecordingFileWriter>(log2);
    screen->startError = std::make_exception_ptr(RecordingError::noDisplay());
    auto second = make(true);
    EXPECT_EQ(errorOf<RecordingError>([&] { waitForTask(second->start()); }), RecordingError::noDisplay());
    // A screen that failed to start is not stopped; just the writer is left to cancel.
    EXPECT_EQ(log2->all(), QStringList({"screen start", "writer cancel"}));
}

TEST_F(RecordingCaptureCoordinatorTest, DiscardAndFinishingWithoutAStart)
{
    auto coordinator = make(true);
    waitForTask(coordinator->start());
    // Discarding is no error: finish returns an empty result, and the log shows the writer
    // cancelled without being asked to finish.
    EXPECT_FALSE(waitForTask(coordinator->finish(true)));
    EXPECT_EQ(log->all(), QStringList({"screen start", "microphone start", "microphone stop", "screen stop", "writer cancel"}));

    // Never started: the writer has no frame, its failure is the outcome and its file is cancelled.
    auto log2 = std::make_shared<RecordingPipelineLog>();
    screen = std::make_shared<FakeScreenRecordingSource>(log2);
    writer = std::make_shared<FakeRecordingFileWriter>(log2);
    writer->finishError = std::make_exception_ptr(RecordingError::recordingFailed(RecordingError::noFrames));
    auto unstarted = make(false);
    EXPECT_EQ(errorOf<RecordingError>([&] { waitForTask(unstarted->finish(false)); }),
              RecordingError::recordingFailed(RecordingError::noFrames));
    // Neither source was started, so neither is stopped. The cancel follows the failed finish,
    // which would otherwise leave its file behind.
    EXPECT_EQ(log2->all(), QStringList({"writer finish", "writer cancel"}));
}

TEST_F(RecordingCaptureCoordinatorTest, PipelineErrorsReachTheHandlerUntilTheEnd)
{
    auto coordinator = make(true);
    QStringList received;
    // Set before the start, so that errors are heard from the beginning. Rethrowing is the way to
    // get at what an exception_ptr holds.
    coordinator->setErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const LocalizedError& failure) {
            received << failure.errorDescription();
        }
    });
    waitForTask(coordinator->start());
    screen->fail(std::make_exception_ptr(RecordingError::noDisplay()));
    microphone->fail(std::make_exception_ptr(RecordingError::recordingFailed("sound")));
    writer->fail(std::make_exception_ptr(RecordingError::recordingFailed("disk")));
    // All three parts of the pipeline reach the one handler, in the order in which they failed.
    EXPECT_EQ(received, QStringList({"No display found for screen recording.", "Recording failed: sound", "Recording failed: disk"}));

    // The errors went to the handler and do not become the outcome: this finish ends normally,
    // without throwing.
    EXPECT_FALSE(waitForTask(coordinator->finish(true)));
    screen->fail(std::make_exception_ptr(RecordingError::noDisplay()));
    writer->fail(std::make_exception_ptr(RecordingError::recordingFailed("late")));
    // The count stays at 3, so the two errors after the finish were dropped.
    EXPECT_EQ(received.size(), 3);
}

TEST_F(RecordingCaptureCoordinatorTest, PosterFromTheFileWhenNoFrameHadAPicture)
{
    // The reader is called with the path of the finished movie. Magenta is in no delivered frame,
    // so a magenta poster can come from nowhere else.
    auto coordinator = make(false, [](const QString& path) {
        EXPECT_EQ(path, "/recordings/Recording.mov");
        return coordinatorTestFrame(Qt::magenta);
    });
    waitForTask(coordinator->start());
    screen->deliver({QImage(), 1});
    EXPECT_EQ(waitForTask(coordinator->finish(false))->posterFrame, coordinatorTestFrame(Qt::magenta));

    auto log2 = std::make_shared<RecordingPipelineLog>();
    screen = std::make_shared<FakeScreenRecordingSource>(log2);
    writer = std::make_shared<FakeRecordingFileWriter>(log2);
    auto unreadable = make(false, [](const QString&) -> QImage { throw std::runtime_error("cannot decode"); });
    waitForTask(unreadable->start());
    // The reader's own runtime_error does not get through; the caller sees a recording error that
    // says the poster is unavailable.
    EXPECT_EQ(errorOf<RecordingError>([&] { waitForTask(unreadable->finish(false)); }),
              RecordingError::recordingFailed(RecordingError::posterFrameUnavailable));
    // The finished movie is left where it is.
    EXPECT_EQ(log2->all().count("writer cancel"), 0);
}

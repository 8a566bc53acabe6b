#pragma once

#include "Capture/Recording/MicrophoneSource.h"
#include "Capture/Recording/RecordingFileWriting.h"
#include "Capture/Recording/RecordingLifecycleState.h"
#include "Capture/Recording/RecordingResult.h"
#include "Capture/Recording/ScreenRecordingSource.h"

#include <QCoroTask>
#include <QImage>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;
template <typename T>
class QPromise;

// Drives the pipeline of one recording: starts the screen source, waits for the writer (which opens its encoders
// from its making on), starts the microphone (if any), then commits; undoes a partial start; hands every sample to
// the writer as it comes once the writer is ready; keeps an opaque copy of the first frame it handed on as the
// poster; passes the sources' and the writer's errors to the error handler; and settles exactly one outcome,
// which every caller of finish() receives, however many call it and from wherever. A movie that is kept ends
// with the last frame taken when finishing began, and its sound reaches that frame's end.
//
// Its coroutines run on the caller's thread (the session's, with an event loop); whatever blocks (the
// microphone's start, stop and last sound, cancelling the writer, decoding a poster) runs on `pool`. The sample
// callbacks run on the sources' threads and hold the coordinator weakly. One lock guards the state, and no
// callback is ever called with it held.
class RecordingCaptureCoordinator : public std::enable_shared_from_this<RecordingCaptureCoordinator>
{
public:
    using LifecycleHandler = std::function<void(RecordingLifecycleState)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    // The first picture of a finished movie, for when no live frame had one; throws when it cannot.
    using PosterFrameReader = std::function<QImage(const QString& filePath)>;

    // Nothing starts. `microphoneSource` is null for a recording without sound; `pool` outlives the coordinator.
    static std::shared_ptr<RecordingCaptureCoordinator> create(std::shared_ptr<ScreenRecordingSource> screenSource,
        std::shared_ptr<MicrophoneSource> microphoneSource, std::shared_ptr<RecordingFileWriting> fileWriter,
        QThreadPool& pool, PosterFrameReader posterFrameReader = {}, LifecycleHandler onLifecycleStateChanged = {});

    void setErrorHandler(ErrorHandler handler);
    RecordingLifecycleState lifecycleState() const;

    // Returns once both sources run and the state is recording. Throws otherwise, after undoing what was
    // started: "Recording coordinator can only be started once." for a second start, the sources' errors, or
    // CancellationError when finish() came first.
    QCoro::Task<> start();
    // Ends the recording: the movie, or nothing when it was discarded or never got past starting. Throws when
    // finishing failed. Any number of calls, at any time.
    QCoro::Task<std::optional<RecordingResult>> finish(bool discard);

private:
    struct Outcome {
        std::optional<RecordingResult> result;
        std::exception_ptr error;
    };

    RecordingCaptureCoordinator(std::shared_ptr<ScreenRecordingSource> screenSource,
        std::shared_ptr<MicrophoneSource> microphoneSource, std::shared_ptr<RecordingFileWriting> fileWriter,
        QThreadPool& pool, PosterFrameReader posterFrameReader, LifecycleHandler onLifecycleStateChanged);

    bool beginStart();
    void attachCallbacks();
    void detachCallbacks();
    QCoro::Task<> rollBackIfStartupWasInterrupted();
    bool commitStart();
    bool beginStartupRollback();
    QCoro::Task<> stopStartedSources();
    QCoro::Task<> cancelWriter();
    // Whether the writer takes this frame; notes when the frames with a picture came.
    bool takesFrame(const VideoSampleBuffer& buffer);
    // Ends the picture at the last frame taken and waits until the microphone has handed on the sound of that
    // frame's time.
    QCoro::Task<> deliverSoundOfTheLastFrame();
    QCoro::Task<std::optional<RecordingResult>> performFinish(bool discard);
    QCoro::Task<std::optional<RecordingResult>> awaitTerminalOutcome();
    void settle(Outcome outcome);
    void capturePosterFrameIfNeeded(const VideoSampleBuffer& buffer);
    void forwardPipelineError(std::exception_ptr error);
    void notify(RecordingLifecycleState state) const;

    const std::shared_ptr<ScreenRecordingSource> m_screenSource;
    const std::shared_ptr<MicrophoneSource> m_microphoneSource;
    const std::shared_ptr<RecordingFileWriting> m_fileWriter;
    QThreadPool& m_pool;
    const PosterFrameReader m_posterFrameReader;
    const LifecycleHandler m_onLifecycleStateChanged;

    mutable std::mutex m_stateLock;  // guards every field below
    RecordingLifecycleState m_lifecycleState = RecordingLifecycleState::idle;
    bool m_screenStarted = false;
    bool m_microphoneStarted = false;
    ErrorHandler m_errorHandler;
    std::optional<Outcome> m_terminalOutcome;
    std::vector<std::shared_ptr<QPromise<void>>> m_terminalWaiters;
    QImage m_posterFrame;
    bool m_writerTakesFrames = false;
    std::optional<qint64> m_lastFrameTime;  // the stamp of the last frame with a picture taken
    qint64 m_frameInterval = 0;             // between the last two of them
    bool m_didCapturePosterFrame = false;
};

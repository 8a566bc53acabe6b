/*
 * Turns picture and sound samples into a movie file through a MovieEncoder that is used on one
 * serial queue only. The constructor queues the opening of the encoder first, so samples,
 * finishWriting() and cancelWriting() line up behind it in the order they were called. The append
 * methods run on the caller's thread, touch nothing but atomics there and hand the rest to the
 * queue. Queued jobs hold the shared State weakly, so a writer that is let go does not live on for
 * its waiting samples. The first write failure is kept in State and decides what finishing and
 * cancelling do.
 */
#include "Capture/Recording/MovieRecordingFileWriter.h"

#include "Capture/Recording/RecordingCutShortError.h"
#include "Capture/Recording/RecordingError.h"
#include "Platform/LogCategories.h"
#include "Platform/MediaError.h"
#include "Platform/MediaServices.h"
#include "Utilities/L10n.h"
#include "Utilities/SerialQueue.h"
#include "Utilities/WorkerResult.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include <optional>

// The atomics are shared between the callers' threads and the queue. The path, frame rate, queue
// and encoderOpened are set in the constructor and only read afterwards, which is why they need no
// lock.
struct MovieRecordingFileWriter::State {
    QString filePath;
    int frameRate = 1;
    std::shared_ptr<SerialQueue> queue;
    std::atomic<bool> isCancelled {false};
    std::atomic<int> videoInFlight {0};
    std::atomic<int> audioInFlight {0};
    std::atomic<qint64> writtenVideo {0};
    std::atomic<qint64> droppedVideo {0};
    QFuture<WorkerResult<void>> encoderOpened;

    // On the queue only:
    std::unique_ptr<MovieEncoder> encoder;
    // Steady-clock time of the first frame, the movie's zero. Empty until a frame with a picture
    // arrives, and until then sound is discarded.
    std::optional<qint64> startTime;
    std::optional<qint64> lastVideoPTS;
    bool hasAudioTrack = false;
    bool createdFile = false;
    std::exception_ptr writeFailure;  // the failure that stopped the writing
    qint64 keptNanoseconds = 0;       // how long the movie it left plays; 0: none is left

    std::mutex handlerMutex;
    ErrorHandler onError;

    // A failure of the encoder while writing stops it; the first one is reported, as cutting the movie short
    // when the encoder kept a part that plays.
    void stopWriting(const MediaError& failure)
    {
        // Refreshed even for a repeated failure, because a write that throws may still have put
        // the file at its path, and cancelWriting() goes by this flag.
        createdFile = encoder && encoder->hasPublishedFile();
        if (writeFailure)
            return;
        qCWarning(lcCapture, "recording: the movie could not be written: %s", qUtf8Printable(failure.reason()));
        const QString message = failure.kind() == MediaError::Kind::destinationExists
                                    ? QString::fromLatin1(RecordingError::destinationExists)
                                    : L10n::tr("The movie file could not be written: %1", {failure.reason()});
        const RecordingError error = RecordingError::recordingFailed(message);
        // A null encoder leaves createdFile false, so the encoder is asked for the kept length
        // only when it exists. Zero here means that no part plays, and finishWriting() then throws
        // instead of giving a summary.
        keptNanoseconds = createdFile ? encoder->keptNanoseconds() : 0;
        if (keptNanoseconds > 0) {
            qCWarning(lcCapture, "recording: the movie was cut back to its first %.3f s", double(keptNanoseconds) / 1e9);
            writeFailure = std::make_exception_ptr(RecordingCutShortError(error));
        } else {
            writeFailure = std::make_exception_ptr(error);
        }
        // Copied under the lock and called outside it, so a handler that calls setOnError() does
        // not block on handlerMutex. It runs on the writer's queue.
        ErrorHandler handler;
        {
            std::lock_guard lock(handlerMutex);
            handler = onError;
        }
        if (handler)
            handler(writeFailure);
    }

    // The movie a failed write left, cut back to what plays: it ends with its last whole fragment.
    RecordingFileWriteSummary cutShortSummary()
    {
        encoder->abandon();  // closes the file, which keeps what plays
        RecordingFileWriteSummary summary;
        summary.filePath = filePath;
        summary.duration = double(keptNanoseconds) / 1e9;
        summary.hadAudioTrack = hasAudioTrack;
        // An exception_ptr cannot be looked into directly: throwing it again is the way to reach
        // its text.
        try {
            std::rethrow_exception(writeFailure);
        } catch (const LocalizedError& error) {
            summary.cutShortBecause = error.errorDescription();
        }
        return summary;
    }
};

namespace {

// A missing encoder gets the recording's own fixed wording for picture or sound; other kinds keep
// the reason the media module gave.
RecordingError encoderCreationError(const MediaError& error)
{
    switch (error.kind()) {
    case MediaError::Kind::videoEncoderUnavailable:
        return RecordingError::recordingFailed(QString::fromLatin1(RecordingError::videoInputRefused));
    case MediaError::Kind::audioEncoderUnavailable:
        return RecordingError::recordingFailed(QString::fromLatin1(RecordingError::audioInputRefused));
    default:
        return RecordingError::recordingFailed(error.reason());
    }
}

}  // namespace

MovieRecordingFileWriter::MovieRecordingFileWriter(MediaServices& media, QString filePath, QSize videoSize,
                                                   int frameRate, bool includesMicrophone)
    : m_state(std::make_shared<State>())
{
    m_state->filePath = std::move(filePath);
    m_state->frameRate = std::max(1, frameRate);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well: such a link also occupies the path.
    if (QFileInfo(m_state->filePath).exists() || QFileInfo(m_state->filePath).isSymLink())
        throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::destinationExists));
    MovieEncoderSettings settings;
    settings.path = m_state->filePath;
    settings.width = videoSize.width();
    settings.height = videoSize.height();
    settings.frameRate = std::max(1, frameRate);
    settings.videoBitRate = averageBitRate(videoSize.width(), videoSize.height(), frameRate);
    settings.includesAudio = includesMicrophone;
    m_state->queue = std::make_shared<SerialQueue>(QStringLiteral("app.vellumix.Vellumix.recording.asset-writer"));
    // Loading the media libraries (on a first recording) and opening x264 take a while: on the writer's thread,
    // before any sample it is given. The media services outlive every writer.
    auto opened = std::make_shared<QPromise<WorkerResult<void>>>();
    // Taken before the job is queued, so waitUntilReady() finds a valid future however early it is
    // called. The promise is shared because the job outlives this constructor.
    m_state->encoderOpened = opened->future();
    opened->start();
    // State owns the queue, and a strong reference in a queued job would keep both alive until
    // that job had run.
    std::weak_ptr<State> weak = m_state;
    m_state->queue->async([weak, media = &media, settings, opened]() {
        opened->addResult(WorkerResult<void>::of([&]() {
            const std::shared_ptr<State> alive = weak.lock();
            if (!alive)
                throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::writerReleased));
            try {
                alive->encoder = media->createMovieEncoder(settings);
            } catch (const MediaError& error) {
                throw encoderCreationError(error);
            }
        }));
        opened->finish();
    });
}

QCoro::Task<> MovieRecordingFileWriter::waitUntilReady()
{
    // Works on copies of the future and its result, so nothing of the writer is touched after the
    // wait. take() is where a failed opening is thrown to the caller.
    QFuture<WorkerResult<void>> opened = m_state->encoderOpened;
    WorkerResult<void> result = co_await opened;
    result.take();
}

MovieRecordingFileWriter::~MovieRecordingFileWriter() = default;

qint64 MovieRecordingFileWriter::averageBitRate(qint64 width, qint64 height, int frameRate)
{
    // 1920 x 1080 at 30 gives 6,220,800 and is used as it is; 640 x 480 at 30 gives 921,600 and is
    // raised to 4,000,000; 3840 x 2160 at 60 gives 49,766,400 and is lowered to 30,000,000.
    const qint64 rate = qint64(double(width) * double(height) * double(std::max(frameRate, 1)) * 0.1);
    return std::clamp<qint64>(rate, 4000000, 30000000);
}

QString MovieRecordingFileWriter::filePath() const
{
    return m_state->filePath;
}

qint64 MovieRecordingFileWriter::writtenVideoFrames() const
{
    return m_state->writtenVideo;
}

qint64 MovieRecordingFileWriter::droppedVideoFrames() const
{
    return m_state->droppedVideo;
}

void MovieRecordingFileWriter::setOnError(ErrorHandler handler)
{
    std::lock_guard lock(m_state->handlerMutex);
    m_state->onError = std::move(handler);
}

void MovieRecordingFileWriter::appendVideoSampleBuffer(const VideoSampleBuffer& buffer)
{
    State& state = *m_state;
    if (state.isCancelled)
        return;
    // The encoder is behind: this frame is dropped rather than queued.
    if (state.videoInFlight.fetch_add(1) >= videoFramesInFlight) {
        // fetch_add returned the count before this frame: with 5 waiting the frame is taken as the
        // sixth, with 6 waiting it is refused and its own addition is undone.
        state.videoInFlight.fetch_sub(1);
        state.droppedVideo.fetch_add(1);
        return;
    }
    std::weak_ptr<State> weak = m_state;
    state.queue->async([weak, buffer]() {
        const std::shared_ptr<State> alive = weak.lock();
        if (!alive)
            return;
        State& s = *alive;
        // Given back when the job begins, not when the frame is encoded, so the limit counts
        // waiting frames and one more may be in the encoder. It comes before the checks below,
        // since a skipped frame must free its place too.
        s.videoInFlight.fetch_sub(1);
        if (s.isCancelled || s.writeFailure || buffer.image.isNull() || !s.encoder)
            return;
        const qint64 t = buffer.presentationTimeNanoseconds;
        // The encoder gets times relative to the first frame: with a start at 5,000,000,000 ns, a
        // frame at 5,033,333,333 ns is written at 33,333,333 ns.
        if (!s.startTime)
            s.startTime = t;
        try {
            s.encoder->writeVideoFrame(buffer.image, t - *s.startTime);
            s.createdFile = s.encoder->hasPublishedFile();
            // Moved on only after a successful write, so the span measured in finishWriting() ends
            // at a frame the movie really has.
            s.lastVideoPTS = t;
            s.writtenVideo.fetch_add(1);
        } catch (const MediaError& failure) {
            s.stopWriting(failure);
        }
    });
}

void MovieRecordingFileWriter::appendAudioSampleBuffer(const AudioSampleBuffer& buffer)
{
    State& state = *m_state;
    if (state.isCancelled)
        return;
    // The same bound as for frames, with its own counter, so that sound and picture do not use up
    // each other's places. Buffers refused here are not counted as dropped.
    if (state.audioInFlight.fetch_add(1) >= audioBuffersInFlight) {
        state.audioInFlight.fetch_sub(1);
        return;
    }
    std::weak_ptr<State> weak = m_state;
    state.queue->async([weak, buffer]() {
        const std::shared_ptr<State> alive = weak.lock();
        if (!alive)
            return;
        State& s = *alive;
        s.audioInFlight.fetch_sub(1);
        // Sound never starts the movie: before the first frame it is dropped, and so is what was heard before it
        // (the encoder cuts a buffer that begins before the frame).
        if (s.isCancelled || s.writeFailure || !s.encoder || !s.startTime || !s.encoder->hasStarted())
            return;
        // The time just after the buffer's last sample. Without a usable sample rate the buffer
        // counts as having no length.
        const qint64 end = buffer.presentationTimeNanoseconds
                           + (buffer.sampleRate > 0 ? buffer.frameCount() * 1000000000 / buffer.sampleRate : 0);
        // Sound that ends at or before the first frame has no place in the movie. A buffer that
        // straddles it goes on with a negative time: from 90 to 110 ms with a first frame at 100
        // ms, it is written at -10 ms.
        if (end <= *s.startTime)
            return;
        try {
            s.encoder->writeAudio(buffer, buffer.presentationTimeNanoseconds - *s.startTime);
            s.hasAudioTrack = true;
        } catch (const MediaError& failure) {
            s.stopWriting(failure);
        }
    });
}

// Runs as the last job behind the samples already accepted, so they are in the movie before it is
// closed. Exceptions travel through the WorkerResult and are thrown from take() in the caller's
// coroutine.
QCoro::Task<RecordingFileWriteSummary> MovieRecordingFileWriter::finishWriting()
{
    auto promise = std::make_shared<QPromise<WorkerResult<RecordingFileWriteSummary>>>();
    QFuture<WorkerResult<RecordingFileWriteSummary>> future = promise->future();
    promise->start();
    std::weak_ptr<State> weak = m_state;
    m_state->queue->async([weak, promise]() {
        promise->addResult(WorkerResult<RecordingFileWriteSummary>::of([&]() {
            const std::shared_ptr<State> alive = weak.lock();
            if (!alive)
                throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::writerReleased));
            State& s = *alive;
            if (s.isCancelled)
                throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::cancelled));
            // An earlier failure has already settled what the file holds, so finish() is not
            // called on that encoder: the part that plays is returned, or the failure is thrown.
            if (s.writeFailure && s.keptNanoseconds > 0)
                return s.cutShortSummary();
            if (s.writeFailure)
                std::rethrow_exception(s.writeFailure);
            // Without a started movie there is nothing to close, so the encoder is abandoned and
            // the caller gets the noFrames error rather than an empty file.
            if (!s.startTime || !s.encoder || !s.encoder->hasStarted()) {
                if (s.encoder)
                    s.encoder->abandon();
                throw RecordingError::recordingFailed(QString::fromLatin1(RecordingError::noFrames));
            }
            try {
                s.encoder->finish();
                s.createdFile = s.encoder->hasPublishedFile();
            } catch (const MediaError& failure) {
                // Closing can fail like any write. stopWriting() sets writeFailure and
                // keptNanoseconds, and the two lines below depend on both.
                s.stopWriting(failure);
                if (s.keptNanoseconds > 0)
                    return s.cutShortSummary();
                std::rethrow_exception(s.writeFailure);
            }
            RecordingFileWriteSummary summary;
            summary.filePath = s.filePath;
            const qint64 span = s.lastVideoPTS ? *s.lastVideoPTS - *s.startTime : 0;
            // Every tick of the frame rate from the first frame to the last asked for one, whichever stage
            // missed it: the screen stream, its queue or this encoder.
            summary.writtenVideoFrames = s.writtenVideo;
            // A first frame at 2 s and a last at 12 s at 30 a second span 300 ticks, and the first
            // frame itself makes 301. The maximum keeps the number from falling below the frames
            // written when they came closer together than the frame rate.
            summary.expectedVideoFrames = std::max(summary.writtenVideoFrames,
                                                   qint64(std::llround(double(span) * s.frameRate / 1e9)) + 1);
            // Covers frames missed at any stage: with 301 expected and 295 written it is 6, of
            // which droppedVideo tells how many were refused by the append.
            const qint64 dropped = summary.expectedVideoFrames - summary.writtenVideoFrames;
            const QString frames = QStringLiteral("recording: %1 of %2 video frames written, %3 dropped (%4 while the encoder was behind)")
                                       .arg(summary.writtenVideoFrames).arg(summary.expectedVideoFrames).arg(dropped)
                                       .arg(s.droppedVideo.load());
            if (dropped > 0)
                qCWarning(lcCapture, "%s", qUtf8Printable(frames));
            else
                qCInfo(lcCapture, "%s", qUtf8Printable(frames));
            // The last frame shows for a frame's time: a movie of 901 frames at 30 a second lasts 30.033 s.
            summary.duration = double(s.encoder->pictureEndNanoseconds()) / 1e9;
            summary.hadAudioTrack = s.hasAudioTrack;
            return summary;
        }));
        promise->finish();
    });
    WorkerResult<RecordingFileWriteSummary> result = co_await future;
    co_return result.take();
}

void MovieRecordingFileWriter::cancelWriting()
{
    // Set before the queue is entered, so sample jobs still waiting return without encoding and
    // sync() has little to wait for. The call blocks until the queue reaches it, so it belongs off
    // the main thread.
    m_state->isCancelled = true;
    const std::shared_ptr<State> state = m_state;
    state->queue->sync([state]() {
        if (state->encoder)
            state->encoder->abandon();
        // Only a file this writer put at its path is removed (the encoder removes one still hidden), and not one
        // whose writing failed: that one keeps what reached the disk.
        if (state->createdFile && !state->writeFailure)
            QFile::remove(state->filePath);
        // A second cancel then removes nothing, even if another file has appeared at the path
        // since. Before this, a movie that finished without failure would be removed as well, so
        // cancel only what is not to be kept.
        state->createdFile = false;
    });
}

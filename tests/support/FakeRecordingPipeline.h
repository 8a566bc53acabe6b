/*
 * Provides a screen source, a microphone and a file writer for recording tests, without capturing
 * or writing anything. They share one RecordingPipelineLog, so a test can check the order of calls
 * across them. Handlers installed by the code under test are kept behind a mutex; the test then
 * plays the device by calling deliver() or fail(). Optional gates hold a coroutine at a chosen
 * point, and optional exceptions make it fail there.
 */
#pragma once

#include "Capture/Recording/MicrophoneSource.h"
#include "Capture/Recording/RecordingError.h"
#include "Capture/Recording/RecordingFileWriting.h"
#include "Capture/Recording/ScreenRecordingSource.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// Parts of a recording pipeline that keep what is done to them. start() and finishing can be held at a gate
// until the test opens it; the microphone's calls come from worker threads, so everything is locked.

// The order in which the fakes were started, stopped, finished and cancelled, shared by the fakes of one test.
struct RecordingPipelineLog {
    std::mutex mutex;
    QStringList events;
    void add(const QString& event)
    {
        std::lock_guard lock(mutex);
        events << event;
    }
    // Returns a copy made under the lock, so the caller can go through it while other threads
    // still add events.
    QStringList all()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

// A gate a fake waits at until the test opens it.
class RecordingGate
{
public:
    // Started at once, so the future counts as running until open() finishes it. A gate opened
    // beforehand lets a later wait pass straight through.
    RecordingGate() { m_promise.start(); }
    void open() { m_promise.finish(); }
    QFuture<void> future() { return m_promise.future(); }

private:
    QPromise<void> m_promise;
};

// Plays the screen: start() and stop() only log and, where asked, wait or fail, while video
// arrives solely through deliver(). Calling stop() does not remove the handlers, so a test can
// still deliver a late buffer afterwards.
class FakeScreenRecordingSource : public ScreenRecordingSource
{
public:
    explicit FakeScreenRecordingSource(std::shared_ptr<RecordingPipelineLog> log) : m_log(std::move(log)) {}

    void setOnVideoSampleBuffer(VideoHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_onVideo = std::move(handler);
    }
    void setOnError(ErrorHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_onError = std::move(handler);
    }
    QCoro::Task<> start() override
    {
        // Logged ahead of the gate, so a test can see that the start was requested while it is
        // still being held.
        m_log->add(QStringLiteral("screen start"));
        if (startGate) {
            QFuture<void> opened = startGate->future();
            co_await opened;
        }
        // Checked after the gate: with both set, the start hangs until the test opens the gate and
        // then fails. The exception reaches whoever awaits the task.
        if (startError)
            std::rethrow_exception(startError);
    }
    QCoro::Task<> stop() override
    {
        m_log->add(QStringLiteral("screen stop"));
        co_return;
    }

    void deliver(const VideoSampleBuffer& buffer)
    {
        // The handler is copied under the lock and called outside it. The mutex is not recursive,
        // so a handler that installs or clears a handler would otherwise deadlock. In return, a
        // call already under way may still reach a handler that has just been replaced.
        VideoHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onVideo;
        }
        if (handler)
            handler(buffer);
    }
    void fail(std::exception_ptr error)
    {
        ErrorHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onError;
        }
        if (handler)
            handler(error);
    }

    std::shared_ptr<RecordingGate> startGate;
    std::exception_ptr startError;

private:
    std::shared_ptr<RecordingPipelineLog> m_log;
    std::mutex m_mutex;
    VideoHandler m_onVideo;
    ErrorHandler m_onError;
};

// Plays the microphone. Unlike the screen source, its start() is no coroutine: it has no gate and
// throws `startError` directly at the caller.
class FakeMicrophoneSource : public MicrophoneSource
{
public:
    explicit FakeMicrophoneSource(std::shared_ptr<RecordingPipelineLog> log) : m_log(std::move(log)) {}

    void setOnAudioSampleBuffer(AudioHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_onAudio = std::move(handler);
    }
    void setOnError(ErrorHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_onError = std::move(handler);
    }
    void start() override
    {
        m_log->add(QStringLiteral("microphone start"));
        if (startError)
            std::rethrow_exception(startError);
    }
    // What the sound server still held: handed over here, before the answer.
    void deliverUntil(qint64 presentationTimeNanoseconds) override
    {
        // The time is only logged, not used to choose buffers: whatever is in `heldSound` is
        // delivered, in order, before this returns. The list is not emptied, so a second call
        // hands over the same buffers again.
        m_log->add(QStringLiteral("microphone delivers until %1").arg(presentationTimeNanoseconds));
        // Runs before the held buffers and with no lock taken, so it may itself call deliver() or
        // fail() to imitate something happening in the middle of the handover.
        if (whileDelivering)
            whileDelivering();
        for (const AudioSampleBuffer& held : heldSound)
            deliver(held);
    }
    void stop() override { m_log->add(QStringLiteral("microphone stop")); }

    void deliver(const AudioSampleBuffer& buffer)
    {
        AudioHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onAudio;
        }
        if (handler)
            handler(buffer);
    }
    void fail(std::exception_ptr error)
    {
        ErrorHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onError;
        }
        if (handler)
            handler(error);
    }

    std::exception_ptr startError;
    std::vector<AudioSampleBuffer> heldSound;
    std::function<void()> whileDelivering;

private:
    std::shared_ptr<RecordingPipelineLog> m_log;
    std::mutex m_mutex;
    AudioHandler m_onAudio;
    ErrorHandler m_onError;
};

// Plays the file writer: appended buffers are counted and then forgotten, and finishing returns
// the prepared `summary`. Waiting for readiness and finishing have separate gates and errors, so
// either phase can be held or made to fail alone.
class FakeRecordingFileWriter : public RecordingFileWriting
{
public:
    explicit FakeRecordingFileWriter(std::shared_ptr<RecordingPipelineLog> log) : m_log(std::move(log)) {}

    // Leaves no entry in the log, unlike finishing and cancelling.
    QCoro::Task<> waitUntilReady() override
    {
        if (readyGate) {
            QFuture<void> opened = readyGate->future();
            co_await opened;
        }
        if (readyError)
            std::rethrow_exception(readyError);
    }
    void appendVideoSampleBuffer(const VideoSampleBuffer&) override { ++videoBuffers; }
    void appendAudioSampleBuffer(const AudioSampleBuffer&) override { ++audioBuffers; }
    QCoro::Task<RecordingFileWriteSummary> finishWriting() override
    {
        m_log->add(QStringLiteral("writer finish"));
        if (finishGate) {
            QFuture<void> opened = finishGate->future();
            co_await opened;
        }
        if (finishError)
            std::rethrow_exception(finishError);
        // Read only after the gate has opened, so a test may still change the summary while
        // finishing is held.
        co_return summary;
    }
    // Does not open `finishGate`: a finishWriting() held there keeps waiting until the test opens
    // it.
    void cancelWriting() override { m_log->add(QStringLiteral("writer cancel")); }
    void setOnError(ErrorHandler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_onError = std::move(handler);
    }

    void fail(std::exception_ptr error)
    {
        ErrorHandler handler;
        {
            std::lock_guard lock(m_mutex);
            handler = m_onError;
        }
        if (handler)
            handler(error);
    }

    // Atomic because buffers may be appended on worker threads while the test reads the counts.
    std::atomic<int> videoBuffers {0};
    std::atomic<int> audioBuffers {0};
    std::shared_ptr<RecordingGate> readyGate;
    std::exception_ptr readyError;
    std::shared_ptr<RecordingGate> finishGate;
    std::exception_ptr finishError;
    // Not derived from the buffers: the counts have no influence on it.
    RecordingFileWriteSummary summary {QStringLiteral("/recordings/Recording.mov"), 2.5, true};

private:
    std::shared_ptr<RecordingPipelineLog> m_log;
    std::mutex m_mutex;
    ErrorHandler m_onError;
};

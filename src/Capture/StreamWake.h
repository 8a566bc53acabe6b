#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

// What a stream's thread sleeps on between reads: the time of its next read, a new picture from a grabber that
// reports them, and its stop, which ends every sleep at once.
class StreamWake
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit StreamWake(std::stop_token stop);
    StreamWake(const StreamWake&) = delete;
    StreamWake& operator=(const StreamWake&) = delete;

    bool stopRequested() const;
    // A new picture is there to be read. Callable from any thread.
    void notePicture();
    // Sleeps until `deadline`. False when the stream was stopped.
    bool sleepUntil(TimePoint deadline);
    // Sleeps until a picture not read yet is there (not at all when one is) or until `deadline`, and takes the
    // picture's note. False when the stream was stopped.
    bool awaitPicture(TimePoint deadline);

private:
    std::stop_token m_stop;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_pictureArrived = false;
};

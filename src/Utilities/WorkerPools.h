#pragma once

#include <QThreadPool>

#include <chrono>
#include <memory>

// The worker threads of one mode of the program, owned by whoever composes that mode: file writing (saves,
// history writes; yields to interactive work), work the user is waiting for (clipboard encoding, image reads,
// starting a recognition), and text recognition, whose threads keep their initialised engines until they have
// been idle a while.
//
// drain() waits, up to a bound, for the work that has started or is queued, so that a save or a history write
// begun before quitting is on disk when the process ends. Work still running after the bound is abandoned to
// the end of the process rather than waited on for ever.
class WorkerPools
{
public:
    WorkerPools();
    // Drains with the default bound unless drain() was called.
    ~WorkerPools();
    WorkerPools(const WorkerPools&) = delete;
    WorkerPools& operator=(const WorkerPools&) = delete;

    static constexpr std::chrono::milliseconds defaultDrainBound{10000};
    // How long a recognition thread, and the engines it started, stays after its last work.
    static constexpr std::chrono::milliseconds recognitionIdleExpiry{120000};

    QThreadPool& fileWriting() { return *m_fileWriting; }
    QThreadPool& userInitiated() { return *m_userInitiated; }
    QThreadPool& recognition() { return *m_recognition; }

    // True when every pool finished its work within `bound` (shared by the pools, not per pool). The pools
    // accept no new work afterwards; call it once, when the mode ends.
    bool drain(std::chrono::milliseconds bound = defaultDrainBound);

private:
    std::unique_ptr<QThreadPool> m_fileWriting;
    std::unique_ptr<QThreadPool> m_userInitiated;
    std::unique_ptr<QThreadPool> m_recognition;
    bool m_drained = false;
};

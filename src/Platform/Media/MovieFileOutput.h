#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct AVIOContext;

// The file a movie is muxed into: created exclusively (an existing file is never opened, let alone truncated),
// written through an AVIOContext of our own so that the system's error of a failed write (a full disk) is known,
// and handed to the disk about once a second by a thread of its own, so that a power loss costs at most the
// last seconds. Throws MediaError (destinationExists, writeFailed).
class MovieFileOutput
{
public:
    explicit MovieFileOutput(const QString& path);
    ~MovieFileOutput();
    MovieFileOutput(const MovieFileOutput&) = delete;
    MovieFileOutput& operator=(const MovieFileOutput&) = delete;

    AVIOContext* context() const { return m_context; }
    // The system's description of the first failed write or seek; empty while none failed.
    QString failure() const;
    // Flushes, syncs and closes the file. Throws MediaError (writeFailed).
    void close();

private:
    static int writePacket(void* opaque, uint8_t* data, int size);  // FFmpeg 5 passes the bytes as non-const
    static int64_t seek(void* opaque, int64_t offset, int whence);
    void syncWhileOpen();
    void stopSyncing();

    int m_fd = -1;
    AVIOContext* m_context = nullptr;
    mutable std::mutex m_mutex;  // guards the fields below, shared with the sync thread
    std::condition_variable m_wake;
    bool m_dirty = false;
    bool m_closing = false;
    int m_errno = 0;
    std::thread m_syncer;
};

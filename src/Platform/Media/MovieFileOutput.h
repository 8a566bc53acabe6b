#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct AVIOContext;

// The file a movie is muxed into: created exclusively (an existing file is never opened, let alone truncated),
// written through an AVIOContext of our own so that the system's error of a failed write (a full disk) is known,
// and handed to the disk about once a second by a thread of its own, so that a power loss costs at most the
// last seconds. Throws MediaError (destinationExists, writeFailed).
//
// A movie that is not playable until some of it is written starts under a hidden name beside its path
// (OwnTemporaryFiles), so that a process killed before then leaves nothing under the name a person opens: the
// next start removes the hidden file. publish() gives it its name; one never published is removed with this.
class MovieFileOutput
{
public:
    enum class Naming {
        final,                 // the file is at its path from the start
        hiddenUntilPublished,  // the file is at its path from publish() or close() on
    };

    explicit MovieFileOutput(const QString& path, Naming naming = Naming::final);
    ~MovieFileOutput();
    MovieFileOutput(const MovieFileOutput&) = delete;
    MovieFileOutput& operator=(const MovieFileOutput&) = delete;

    AVIOContext* context() const { return m_context; }
    // The system's description of the first failed write or seek; empty while none failed.
    QString failure() const;
    // Whether the file is at its path.
    bool isPublished() const { return m_published; }
    // Flushes what was written and renames the hidden file to its path, never over a file there. Throws
    // MediaError (destinationExists, writeFailed); the file stays hidden then.
    void publish();
    // Flushes, syncs, publishes and closes the file. Throws MediaError (destinationExists, writeFailed).
    void close();
    // After a failed write: shortens the file to its first `bytes`, all of which reached it, and syncs it.
    // Whether that worked.
    bool cutBackTo(qint64 bytes);
    // Removes the file from its folder, under whichever name it has.
    void remove();

private:
    static int writePacket(void* opaque, uint8_t* data, int size);  // FFmpeg 5 passes the bytes as non-const
    static int64_t seek(void* opaque, int64_t offset, int whence);
    void syncWhileOpen();
    void stopSyncing();

    int m_folder = -1;        // the folder of a file still to be published
    QByteArray m_name;        // its name there
    QByteArray m_hiddenName;  // and its name until then
    bool m_published = true;
    int m_fd = -1;
    AVIOContext* m_context = nullptr;
    mutable std::mutex m_mutex;  // guards the fields below, shared with the sync thread
    std::condition_variable m_wake;
    bool m_dirty = false;
    bool m_closing = false;
    int m_errno = 0;
    std::thread m_syncer;
};

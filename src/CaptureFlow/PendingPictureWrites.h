#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// The pictures of finished captures whose files are still being written (a save, the history's files), in bytes.
// A script's captures (links that need nobody) are held back while these pass a bound, so that a burst of them
// waits as requests, a few bytes each, rather than as screens of megabytes waiting for the disk. Main thread only;
// holds may outlive it (their writes go on), and then count for nothing.
class PendingPictureWrites
{
public:
    // About sixteen 1920 x 1080 screens.
    static constexpr qsizetype defaultBound = qsizetype(128) << 20;

    // `drained` runs whenever the pictures fall below the bound again.
    PendingPictureWrites(qsizetype bound, std::function<void()> drained);
    ~PendingPictureWrites();
    PendingPictureWrites(const PendingPictureWrites&) = delete;
    PendingPictureWrites& operator=(const PendingPictureWrites&) = delete;

    // Whether the pictures pending reach the bound: one picture, however large, always goes ahead of none.
    bool isFull() const;
    // Counts `bytes` as pending until the last copy of the returned hold is gone.
    std::shared_ptr<const void> hold(qsizetype bytes);

private:
    struct Count
    {
        qsizetype bound = 0;
        qsizetype bytes = 0;
        std::function<void()> drained;
    };
    std::shared_ptr<Count> m_count;
};

#pragma once

#include <atomic>
#include <memory>

// A shared flag through which a waiting caller asks detached work to stop at its next check.
// Copies share the flag; a default-made token can be cancelled like any other.
class CancellationToken
{
public:
    CancellationToken()
        : m_flag(std::make_shared<std::atomic<bool>>(false))
    {
    }

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }
    // Throws CancellationError when cancelled.
    void throwIfCancelled() const;

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

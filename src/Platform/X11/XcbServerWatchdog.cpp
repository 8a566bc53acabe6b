#include "Platform/X11/XcbServerWatchdog.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>
#include <thread>

struct XcbServerWatchdog::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point lastAnswer = std::chrono::steady_clock::now();
    bool stopped = false;
    bool gaveUp = false;  // no display to watch
};

namespace {

constexpr auto pingInterval = std::chrono::milliseconds(500);

// Asks the server for round trips until stopped. It may block inside xcb for ever when the server is frozen,
// which is exactly what the checker notices; it is detached so that it never holds up the process's exit.
void ping(std::shared_ptr<XcbServerWatchdog::Shared> shared)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    {
        std::lock_guard lock(shared->mutex);
        if (!connection)
            shared->gaveUp = true;
        else
            shared->lastAnswer = std::chrono::steady_clock::now();
    }
    shared->changed.notify_all();
    if (!connection)
        return;
    for (;;) {
        xcb_connection_t* c = connection->get();
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool answered = reply != nullptr;
        std::free(reply);
        std::unique_lock lock(shared->mutex);
        if (!answered) {
            // The connection broke: the capture itself reports that; nothing more to watch.
            shared->gaveUp = true;
            shared->changed.notify_all();
            return;
        }
        shared->lastAnswer = std::chrono::steady_clock::now();
        if (shared->changed.wait_for(lock, pingInterval, [&] { return shared->stopped; }))
            return;
    }
}

}  // namespace

XcbServerWatchdog::XcbServerWatchdog(std::chrono::milliseconds timeout, std::function<void()> onUnresponsive)
    : m_shared(std::make_shared<Shared>())
{
    std::thread(ping, m_shared).detach();
    std::thread([shared = m_shared, timeout, onUnresponsive = std::move(onUnresponsive)] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            const auto deadline = shared->lastAnswer + timeout;
            if (shared->changed.wait_until(lock, deadline, [&] { return shared->stopped || shared->gaveUp; }))
                return;
            if (std::chrono::steady_clock::now() >= shared->lastAnswer + timeout) {
                lock.unlock();
                onUnresponsive();
                return;
            }
        }
    }).detach();
}

XcbServerWatchdog::~XcbServerWatchdog()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
    }
    m_shared->changed.notify_all();
}

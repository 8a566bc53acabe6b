#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the process with the command line's error when the X server gives no answer for a while: a stopped or hung
// server would otherwise leave a capture waiting inside xcb for ever. Each answer moves the deadline on; no thread
// wakes up between answers.
class ServerAnswerWatch
{
public:
    explicit ServerAnswerWatch(std::chrono::seconds bound);
    ~ServerAnswerWatch();
    ServerAnswerWatch(const ServerAnswerWatch&) = delete;
    ServerAnswerWatch& operator=(const ServerAnswerWatch&) = delete;

    // The server has answered; any thread.
    void answered();

private:
    void watch();

    const std::chrono::seconds m_bound;
    std::atomic<std::chrono::steady_clock::rep> m_lastAnswer;
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_finished = false;
    std::thread m_thread;
};

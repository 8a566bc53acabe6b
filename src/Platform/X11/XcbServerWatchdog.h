#pragma once

#include "Platform/DisplayWatchdog.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Notices an X server that stopped answering. A thread of its own keeps asking the server for a round trip
// over its own connection; when no answer has come for `timeout` (including the connection's set-up), it calls
// `onUnresponsive` once, from its own thread. Every other X call of the program may be blocked at that moment,
// so the callback must not touch X or wait for the main thread: the command line reports and exits.
// Without a reachable display there is nothing to watch and nothing is ever called.
class XcbServerWatchdog : public DisplayWatchdog
{
public:
    XcbServerWatchdog(std::chrono::milliseconds timeout, std::function<void()> onUnresponsive);
    ~XcbServerWatchdog() override;
    XcbServerWatchdog(const XcbServerWatchdog&) = delete;
    XcbServerWatchdog& operator=(const XcbServerWatchdog&) = delete;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

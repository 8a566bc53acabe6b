#pragma once

#include <functional>
#include <optional>
#include <variant>

// Opens a window through a callback registered later: a request made before the callback exists is kept (only
// the newest one) and served the moment the callback is registered. After every call, a registered callback
// means nothing is pending. Main thread only.
template <class Request = std::monostate>
class DeferredWindowOpener
{
public:
    using Open = std::function<void(const Request&)>;

    // Replaces the callback; a pending request is cleared first and then served by the new callback.
    void registerOpener(Open open)
    {
        m_open = std::move(open);
        if (m_open && m_pending) {
            const Request request = std::move(*m_pending);
            m_pending.reset();
            m_open(request);
        }
    }

    void request(const Request& request = Request())
    {
        if (m_open)
            m_open(request);
        else
            m_pending = request;
    }

    bool isRegistered() const { return bool(m_open); }
    const std::optional<Request>& pending() const { return m_pending; }

private:
    Open m_open;
    std::optional<Request> m_pending;
};

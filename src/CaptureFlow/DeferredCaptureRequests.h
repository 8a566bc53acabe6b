#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Capture requests that came while one of the capture flow's messages was open, to be started once it is closed:
// a person who asks again under a failure message means the newest request of each kind, and one request of each
// kind is all that can sensibly run in turn. Links that come while a question or warning is open wait here by the
// same rule (URLCommandHandler). Captures that need nobody (a script's save of the screen) and come while another
// capture runs are each kept, in turn: every one of them was asked for.
class DeferredCaptureRequests
{
public:
    // Replaces an earlier request of the same kind; the newest goes last.
    void keep(const QString& kind, std::function<void()> start);
    // Kept after the others, replacing none.
    void append(std::function<void()> start);
    bool isEmpty() const { return m_requests.empty(); }
    // The oldest kept request, removed.
    std::function<void()> takeFirst();

private:
    // Appended requests have no kind: nothing replaces them.
    std::vector<std::pair<std::optional<QString>, std::function<void()>>> m_requests;
};

/*
 * Keeps postponed captures in one list ordered by age, from which the caller takes and starts them
 * one by one.
 */
#include "CaptureFlow/DeferredCaptureRequests.h"

#include <algorithm>

void DeferredCaptureRequests::keep(const QString& kind, std::function<void()> start)
{
    // An appended request's empty kind equals no string, so it survives. Keeping A, appending B,
    // then keeping A again leaves B, A.
    std::erase_if(m_requests, [&](const auto& request) { return request.first == kind; });
    m_requests.emplace_back(kind, std::move(start));
}

void DeferredCaptureRequests::append(std::function<void()> start)
{
    m_requests.emplace_back(std::nullopt, std::move(start));
}

std::function<void()> DeferredCaptureRequests::takeFirst()
{
    if (m_requests.empty())
        return {};
    std::function<void()> start = std::move(m_requests.front().second);
    m_requests.erase(m_requests.begin());
    return start;
}

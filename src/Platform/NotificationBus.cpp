/*
 * Keeps handlers in a map keyed by growing registration numbers, whose order is therefore the
 * order of delivery. post() copies the matching ones under the mutex and calls the copies.
 */
#include "Platform/NotificationBus.h"

#include <vector>

NotificationBus::Registration NotificationBus::addObserver(const QString& name, Handler handler)
{
    std::lock_guard lock(m_mutex);
    const Registration registration = m_next++;
    m_observers.emplace(registration, Observer{name, std::move(handler)});
    return registration;
}

void NotificationBus::removeObserver(Registration registration)
{
    std::lock_guard lock(m_mutex);
    m_observers.erase(registration);
}

void NotificationBus::post(const QString& name, const QVariantMap& userInfo)
{
    // Handlers run outside the lock so they may add or remove observers themselves.
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [registration, observer] : m_observers) {
            if (observer.name == name)
                handlers.push_back(observer.handler);
        }
    }
    // A handler removed since the copy was made still runs in this round; one added meanwhile
    // waits for the next post.
    for (const Handler& handler : handlers)
        handler(userInfo);
}

#pragma once

#include "Platform/NotificationBus.h"

// Owns one registration with a notification bus and removes it when destroyed; the bus must outlive it.
class NotificationObserverToken
{
public:
    NotificationObserverToken(NotificationBus& bus, NotificationBus::Registration token);
    ~NotificationObserverToken();
    NotificationObserverToken(const NotificationObserverToken&) = delete;
    NotificationObserverToken& operator=(const NotificationObserverToken&) = delete;

    NotificationBus::Registration token() const { return m_token; }

private:
    NotificationBus& m_bus;
    NotificationBus::Registration m_token;
};

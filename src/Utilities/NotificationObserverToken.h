#pragma once

#include "Platform/NotificationBus.h"

// Owns one registration with the default notification centre and removes it when destroyed.
class NotificationObserverToken
{
public:
    explicit NotificationObserverToken(NotificationBus::Registration token);
    ~NotificationObserverToken();
    NotificationObserverToken(const NotificationObserverToken&) = delete;
    NotificationObserverToken& operator=(const NotificationObserverToken&) = delete;

    NotificationBus::Registration token() const { return m_token; }

private:
    NotificationBus::Registration m_token;
};

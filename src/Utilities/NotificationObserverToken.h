#pragma once

#include "Platform/NotificationCenter.h"

// Owns one registration with the default notification centre and removes it when destroyed.
class NotificationObserverToken
{
public:
    explicit NotificationObserverToken(NotificationCenter::Registration token);
    ~NotificationObserverToken();
    NotificationObserverToken(const NotificationObserverToken&) = delete;
    NotificationObserverToken& operator=(const NotificationObserverToken&) = delete;

    NotificationCenter::Registration token() const { return m_token; }

private:
    NotificationCenter::Registration m_token;
};

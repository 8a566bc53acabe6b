#pragma once

#include <QMetaObject>

// Owns one signal connection and ends it when destroyed, so that an observer's registration lasts exactly as
// long as the token.
class NotificationObserverToken
{
public:
    explicit NotificationObserverToken(QMetaObject::Connection connection);
    ~NotificationObserverToken();
    NotificationObserverToken(const NotificationObserverToken&) = delete;
    NotificationObserverToken& operator=(const NotificationObserverToken&) = delete;

private:
    QMetaObject::Connection m_connection;
};

/*
 * Holds a signal connection from construction on and disconnects it in the destructor.
 */
#include "Utilities/NotificationObserverToken.h"

#include <QObject>

NotificationObserverToken::NotificationObserverToken(QMetaObject::Connection connection)
    : m_connection(std::move(connection))
{
}

NotificationObserverToken::~NotificationObserverToken()
{
    QObject::disconnect(m_connection);
}

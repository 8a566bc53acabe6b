#include "Utilities/NotificationObserverToken.h"

NotificationObserverToken::NotificationObserverToken(NotificationBus::Registration token)
    : m_token(token)
{
}

NotificationObserverToken::~NotificationObserverToken()
{
    NotificationBus::defaultCenter().removeObserver(m_token);
}

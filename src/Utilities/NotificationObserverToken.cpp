#include "Utilities/NotificationObserverToken.h"

NotificationObserverToken::NotificationObserverToken(NotificationCenter::Registration token)
    : m_token(token)
{
}

NotificationObserverToken::~NotificationObserverToken()
{
    NotificationCenter::defaultCenter().removeObserver(m_token);
}

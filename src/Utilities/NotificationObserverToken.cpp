#include "Utilities/NotificationObserverToken.h"

NotificationObserverToken::NotificationObserverToken(NotificationBus& bus, NotificationBus::Registration token)
    : m_bus(bus)
    , m_token(token)
{
}

NotificationObserverToken::~NotificationObserverToken()
{
    m_bus.removeObserver(m_token);
}

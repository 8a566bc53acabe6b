#pragma once

#include "Utilities/NotificationObserverToken.h"

#include <QString>

#include <functional>
#include <memory>

// Tells interested code that the arrangement of the displays changed.
namespace ScreenTopologyObserver {

// The local notification posted once per change of the arrangement.
QString notificationName();

// Calls `handler` on the main thread once per change announced on `bus`, each call in its own event-loop turn
// (changes are not coalesced, and the handler never runs inside the notification itself). The registration
// lasts as long as the token.
std::unique_ptr<NotificationObserverToken> observe(NotificationBus& bus, std::function<void()> handler);

}  // namespace ScreenTopologyObserver

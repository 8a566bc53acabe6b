#pragma once

#include "Utilities/NotificationObserverToken.h"

#include <functional>
#include <memory>

class Screens;

// Tells interested code that the arrangement of the displays changed.
namespace ScreenTopologyObserver {

// Calls `handler` on the main thread once per change of the arrangement of `screens`, each call in its own
// event-loop turn (changes are not coalesced, and the handler never runs inside the announcement itself). The
// registration lasts as long as the token; `screens` must outlive it.
std::unique_ptr<NotificationObserverToken> observe(const Screens& screens, std::function<void()> handler);

}  // namespace ScreenTopologyObserver

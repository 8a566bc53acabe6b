#include "Capture/ScreenTopologyObserver.h"

#include "Capture/Screens.h"
#include "Platform/ScreenSource.h"

#include <QCoreApplication>

namespace ScreenTopologyObserver {

std::unique_ptr<NotificationObserverToken> observe(const Screens& screens, std::function<void()> handler)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return std::make_unique<NotificationObserverToken>(QMetaObject::Connection());
    // Queued through the application object: delivered on the main thread, after the announcement returns.
    return std::make_unique<NotificationObserverToken>(QObject::connect(
        &screens.source(), &ScreenSource::screensChanged, application, std::move(handler), Qt::QueuedConnection));
}

}  // namespace ScreenTopologyObserver

#include "Capture/ScreenTopologyObserver.h"

#include "Platform/BundleInfo.h"
#include "Platform/NotificationBus.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ScreenTopologyObserver {

QString notificationName()
{
    return BundleInfo::identifier + QStringLiteral(".screenParametersChanged");
}

std::unique_ptr<NotificationObserverToken> observe(NotificationBus& bus, std::function<void()> handler)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    const auto registration = bus.addObserver(notificationName(), [shared](const QVariantMap&) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(application, [shared] { (*shared)(); }, Qt::QueuedConnection);
    });
    return std::make_unique<NotificationObserverToken>(bus, registration);
}

}  // namespace ScreenTopologyObserver

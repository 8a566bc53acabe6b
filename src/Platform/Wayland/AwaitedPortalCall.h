#pragma once

#include "Platform/Wayland/PortalResponse.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

// One call of a desktop portal method that answers through a Request object, awaited: the request runs as
// SynchronousPortalCall does, on a thread of its own, while the caller's event loop goes on (the tray, pins and
// editors stay responsive while the desktop asks the person). The thread ends by itself within the bound.
namespace AwaitedPortalCall {

// As SynchronousPortalCall::call; its PlatformCaptureError reaches the awaiting code as it was thrown.
QCoro::Task<PortalResponse> call(QString interface, QString method, QVariantList arguments, QVariantMap options,
                                 std::chrono::milliseconds bound);

}  // namespace AwaitedPortalCall

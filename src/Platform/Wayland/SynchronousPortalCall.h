#pragma once

#include "Platform/Wayland/PortalResponse.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

// One call of a desktop portal method that answers through a Request object (org.freedesktop.portal.Request),
// made synchronously: on a bus connection and a thread of its own, so that the caller's event loop (the
// application's windows) is never re-entered while it waits. The connection stays open until the answer comes,
// since the portal ends a request whose caller went away.
namespace SynchronousPortalCall {

// Calls `method` of `interface` on /org/freedesktop/portal/desktop with `arguments` and then `options` (with a
// handle_token added) and waits at most `bound` for the Response. Throws PlatformCaptureError: displayUnavailable
// when there is no session bus, the desktop has no such portal or no answer comes in time; readFailed when the
// call fails.
PortalResponse call(const QString& interface, const QString& method, const QVariantList& arguments,
                    QVariantMap options, std::chrono::milliseconds bound);

// Why a call of `interface` failed when no answer came within `bound`.
QString unansweredReason(const QString& interface, std::chrono::milliseconds bound);

// The path where the portal puts the Request object of `token` for the connection named `uniqueName`
// (":1.42" -> /org/freedesktop/portal/desktop/request/1_42/<token>).
QString requestPath(const QString& uniqueName, const QString& token);

}  // namespace SynchronousPortalCall

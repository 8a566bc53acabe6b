#pragma once

#include "Platform/Wayland/DesktopPortalAddress.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

class QEventLoop;

// One call of a desktop portal method that answers through a Request object, on a connection the caller keeps (a
// portal session belongs to the connection that made it, so every step of one goes over the same one): the
// Response signal is subscribed on the request path the portal will use (predicted from our unique name and a
// handle token of our own) before the call is sent, so an answer that comes at once is not missed. The wait runs a local event loop of the
// calling thread, so a stream's thread can use it; it is bounded, and the request is closed when the wait gives
// up. Throws PlatformCaptureError on a D-Bus error, a request the person declined or the desktop refused, and
// PortalUnanswered when no answer came in time.
class SessionPortalRequest : public QObject
{
    Q_OBJECT
public:
    struct Call {
        QString interface;   // e.g. org.freedesktop.portal.ScreenCast
        QString method;
        QVariantList leadingArguments;  // the arguments before the options
        QVariantMap options;            // handle_token is added
        QVariantList trailingArguments; // arguments after the options, when the method has any
        QString what;                   // names the step in errors, e.g. "starting screen sharing"
    };

    explicit SessionPortalRequest(QDBusConnection bus, QObject* parent = nullptr);

    // The results of a successful request.
    QVariantMap run(const Call& call, std::chrono::milliseconds timeout);

    // A token unique in this process, for handle_token and session_handle_token.
    static QString uniqueToken();
    // The object path a request with `token` gets from the portal for this connection.
    static QString requestPath(const QDBusConnection& bus, const QString& token);

    static inline const QString& service = DesktopPortalAddress::service;
    static inline const QString& objectPath = DesktopPortalAddress::objectPath;

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    void subscribe(const QString& path);
    void unsubscribe();

    QDBusConnection m_bus;
    QEventLoop* m_loop = nullptr;
    QString m_path;
    bool m_answered = false;
    uint m_response = 2;
    QVariantMap m_results;
};

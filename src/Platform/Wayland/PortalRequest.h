#pragma once

#include "Platform/PortalAddress.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <memory>

class QDBusPendingCallWatcher;

// One call of a desktop portal method that answers through a Request object, on a connection the caller keeps (a
// portal session belongs to the connection that made it, so every step of one goes over the same one): the
// Response signal is subscribed on the request path the portal will use (predicted from our unique name and a
// handle token of our own) before the call is sent, so an answer that comes at once is not missed. The call and the
// Response arrive as events of the thread this object lives in; the wait is bounded, and the request is closed when
// it gives up. One request at a time.
class PortalRequest : public QObject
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

    // What came of a request.
    struct Answer {
        enum class Kind {
            noBus,       // the connection is not connected
            refused,     // the call failed: `errorName` and `errorMessage`
            answered,    // the Response came: `code` and `results`
            unanswered,  // no Response within the bound; the request was closed
        };
        Kind kind = Kind::noBus;
        uint code = 2;
        QVariantMap results;
        QString errorName;
        QString errorMessage;
    };

    explicit PortalRequest(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalRequest() override;

    // The answer, awaited while the thread's event loop goes on.
    QCoro::Task<Answer> answer(const Call& call, std::chrono::milliseconds timeout);

    // The results of a successful request, awaited. Throws PlatformCaptureError on a D-Bus error, a request the
    // person declined or the desktop refused, and PortalUnanswered when no answer came in time.
    QCoro::Task<QVariantMap> results(const Call& call, std::chrono::milliseconds timeout);
    // The same, waited for in a local event loop of the calling thread: for a thread of its own that holds nothing
    // else (a stream's), never the main thread.
    QVariantMap run(const Call& call, std::chrono::milliseconds timeout);

    // A token unique in this process, for handle_token and session_handle_token.
    static QString uniqueToken();
    // The object path a request with `token` gets from the portal for this connection.
    static QString requestPath(const QDBusConnection& bus, const QString& token);

    static inline const QString service = QString::fromLatin1(PortalAddress::service);
    static inline const QString objectPath = QString::fromLatin1(PortalAddress::objectPath);

signals:
    void finished();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    void start(const Call& call, std::chrono::milliseconds timeout);
    void finish(Answer answer);
    void subscribe(const QString& path);
    void unsubscribe();
    static QVariantMap resultsOf(const QString& what, const Answer& answer, std::chrono::milliseconds timeout);

    QDBusConnection m_bus;
    QString m_path;
    std::unique_ptr<QDBusPendingCallWatcher> m_reply;
    QTimer m_deadline;
    bool m_running = false;
    Answer m_answer;
};

#pragma once

#include <QDBusConnection>
#include <QPoint>
#include <QSize>
#include <QString>

#include <chrono>
#include <vector>

// How long the portal may take to answer each step of a screen-sharing session.
struct ScreenCastTimeouts {
    std::chrono::milliseconds step {10000};   // creating the session, selecting sources
    std::chrono::milliseconds start {120000}; // starting: the desktop may ask the person first
};

// One screen-sharing session with the desktop's ScreenCast portal: CreateSession, SelectSources and Start, then
// the PipeWire remote that carries the streams. The person consents once: with the restore token of that grant
// the portal starts without asking again and hands the same token back; a new token comes only with a new grant.
// Blocking, with bounded waits, on the calling thread (a stream's thread is fine); one session belongs to one
// thread. Closed when destroyed. Every failure is thrown as a PlatformCaptureError.
class ScreenCastPortalSession
{
public:
    enum SourceType : quint32 { monitor = 1, window = 2 };
    enum CursorMode : quint32 { hidden = 1, embedded = 2, metadata = 4 };

    struct Request {
        SourceType source = monitor;
        CursorMode cursor = hidden;
        // Kept by the desktop until revoked, so that restoreToken() can start the same sharing later.
        bool persists = true;
        QString restoreToken;  // from an earlier session; empty for none
    };

    struct Stream {
        quint32 nodeId = 0;
        QPoint position;  // in the compositor's space; (0, 0) when the portal does not say
        QSize size;       // likewise; empty when the portal does not say
        quint32 sourceType = monitor;
    };

    using Timeouts = ScreenCastTimeouts;

    explicit ScreenCastPortalSession(QDBusConnection bus = QDBusConnection::sessionBus(), Timeouts timeouts = ScreenCastTimeouts());
    ~ScreenCastPortalSession();
    ScreenCastPortalSession(const ScreenCastPortalSession&) = delete;
    ScreenCastPortalSession& operator=(const ScreenCastPortalSession&) = delete;

    // What the portal offers: source types and cursor modes as bit sets of the enums above, and its version; all
    // 0 when the desktop has no ScreenCast portal.
    struct Offer {
        quint32 sourceTypes = 0;
        quint32 cursorModes = 0;
        quint32 version = 0;
    };
    static Offer offer(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Runs the whole handshake. A source type or cursor mode the portal does not offer is refused before asking.
    void start(const Request& request);

    const std::vector<Stream>& streams() const { return m_streams; }
    // The token that restores this sharing next time (the one passed in, when the portal restored its grant);
    // empty when the portal gave none.
    const QString& restoreToken() const { return m_restoreToken; }
    // A file descriptor of the PipeWire remote that carries the streams; the caller owns it.
    int openPipeWireRemote();

    // Ends the sharing; also done by the destructor.
    void close();

private:
    QDBusConnection m_bus;
    Timeouts m_timeouts;
    QString m_sessionHandle;
    std::vector<Stream> m_streams;
    QString m_restoreToken;
};

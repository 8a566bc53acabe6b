#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <utility>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 inside the test process (its event loop must run while it answers): each path
// gets the response set for it, any other path a 404. Every answer closes its connection, except a stalled one.
class LocalHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body {};
        QList<std::pair<QByteArray, QByteArray>> headers {};  // sent after the status line
        bool sendsLength = true;  // without Content-Length, the body ends where the connection closes
        bool stalls = false;      // the headers and a few bytes of the body, then nothing (the connection stays open)
    };

    LocalHttpServer();
    ~LocalHttpServer();

    bool isListening() const { return m_server.isListening(); }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString& path) const;
    void serve(const QString& path, Response response);
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void answer(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
    QList<QPointer<QTcpSocket>> m_stalled;
};

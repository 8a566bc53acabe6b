/*
 * Answers requests from Qt signals: each new connection is wired to the answering method, which
 * looks the path up in a table of prepared responses. Requests are counted per path, including
 * paths with no response set. Sockets delete themselves on disconnecting, so stalled ones are held
 * through pointers that clear themselves.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    // No port is given, so the system picks a free one, which url() then reads back.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalHttpServer::~LocalHttpServer()
{
    for (const QPointer<QTcpSocket>& socket : m_stalled) {
        if (socket)
            socket->abort();
    }
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::serve(const QString& path, Response response)
{
    m_responses.insert(path, std::move(response));
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    // The request is small and comes in one piece on the loopback; its body, if any, is not read.
    const QByteArray request = socket->peek(64 * 1024);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    // "GET /a HTTP/1.1" splits into three parts, of which the second is the path. A query string
    // stays part of it, so it must be in the served path too.
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    ++m_requests[path];
    const Response response = m_responses.value(path, Response {404, "not found", {}, true, false});

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.sendsLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "\r\n";
    if (response.stalls) {
        // With a length header, a 100-byte body is announced as 100 but only 8 bytes follow, which
        // leaves the client waiting.
        socket->write(head + response.body.left(8));
        m_stalled << socket;
        return;
    }
    socket->write(head + response.body);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
}

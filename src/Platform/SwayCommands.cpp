/*
 * Talks to the compositor over a Unix socket, with one new connection for each command. run()
 * frames the command with message(), sends it, then collects bytes in a coroutine each time the
 * notifier reports input, until payloadLength() shows that the whole answer is there.
 * allSucceeded() then judges the JSON. available() opens no connection: it tests that the path is
 * set and exists, so run() can still fail after it.
 */
#include "Platform/SwayCommands.h"

#include "Platform/LogCategories.h"

#include <QByteArray>
#include <QCoroSignal>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// i3's IPC framing, which sway keeps: the magic, then the payload's length and the message type, in the host's order.
constexpr char magic[] = "i3-ipc";
constexpr qsizetype magicLength = sizeof(magic) - 1;
// 6 bytes of magic (the terminating zero is left out) and two 4-byte numbers make 14.
constexpr qsizetype headerLength = magicLength + 2 * sizeof(quint32);
constexpr quint32 runCommand = 0;
constexpr std::chrono::milliseconds answerBound{1000};

QByteArray socketPath()
{
    return qgetenv("SWAYSOCK");
}

// A connected socket of our own, closed when it goes.
class Connection
{
public:
    Connection()
    {
        const QByteArray path = socketPath();
        sockaddr_un address{};
        // An equal length is refused too, so the zeroed address keeps a terminating zero after the
        // path.
        if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
            return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(m_fd);
            // Marks the connection as failed for run() and keeps the destructor from closing the
            // descriptor a second time.
            m_fd = -1;
        }
    }
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

QByteArray message(const QByteArray& payload)
{
    const quint32 length = quint32(payload.size());
    QByteArray bytes(magic, magicLength);
    bytes.append(reinterpret_cast<const char*>(&length), sizeof(length));
    bytes.append(reinterpret_cast<const char*>(&runCommand), sizeof(runCommand));
    return bytes + payload;
}

bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // The socket may take part of the bytes, so each round sends the rest. MSG_NOSIGNAL turns
        // a closed peer into an error here instead of a SIGPIPE that would end the process.
        const ssize_t written = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

// The payload's length once the header has come, or -1 while it has not or when it is no answer of sway's.
qsizetype payloadLength(const QByteArray& received)
{
    if (received.size() < headerLength || !received.startsWith(QByteArray(magic, magicLength)))
        return -1;
    quint32 length = 0;
    // Copied out because the length starts at byte 6, which is not aligned for a quint32.
    std::memcpy(&length, received.constData() + magicLength, sizeof(length));
    return qsizetype(length);
}

// Every command's {"success": true}.
bool allSucceeded(const QByteArray& payload)
{
    const QJsonArray results = QJsonDocument::fromJson(payload).array();
    // Text that is not a JSON array also arrives here as an empty array, and so counts as a
    // refusal.
    if (results.isEmpty())
        return false;
    for (const QJsonValue& result : results) {
        if (!result.toObject().value(QLatin1String("success")).toBool())
            return false;
    }
    return true;
}

}  // namespace

namespace SwayCommands {

bool available()
{
    const QByteArray path = socketPath();
    return !path.isEmpty() && QFile::exists(QFile::decodeName(path));
}

// The command is taken by value so that it lives in the coroutine's frame: it is used again in the
// warning, after the caller may have gone on.
QCoro::Task<bool> run(QString command)
{
    const Connection connection;
    if (connection.fd() < 0 || !sendAll(connection.fd(), message(command.toUtf8())))
        co_return false;
    // Declared after the connection, so it is destroyed first and does not watch a closed
    // descriptor.
    QSocketNotifier readable(qintptr(connection.fd()), QSocketNotifier::Read);
    QByteArray received;
    while (true) {
        const qsizetype length = payloadLength(received);
        // An answer of [{"success": true}] has 19 bytes of payload, so the loop ends at 33 bytes
        // received; with 20 it waits for more.
        if (length >= 0 && received.size() >= headerLength + length)
            break;
        // The bound applies to each wait, so it starts again after every piece that arrives.
        if (!co_await qCoro(&readable, &QSocketNotifier::activated, answerBound))
            co_return false;
        char chunk[4096];
        // The socket itself is blocking; MSG_DONTWAIT keeps a wake-up without data from holding
        // the event loop. EAGAIN then leads back to the wait.
        const ssize_t read = ::recv(connection.fd(), chunk, sizeof(chunk), MSG_DONTWAIT);
        if (read == 0 || (read < 0 && errno != EAGAIN && errno != EINTR))
            co_return false;
        if (read > 0)
            received.append(chunk, read);
    }
    const QByteArray payload = received.mid(headerLength, payloadLength(received));
    if (allSucceeded(payload))
        co_return true;
    qCWarning(lcApp).noquote() << QStringLiteral("sway did not take \"%1\": %2")
                                           .arg(command, QString::fromUtf8(payload));
    co_return false;
}

}  // namespace SwayCommands

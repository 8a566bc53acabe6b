// vx-screenshot-relay <session folder>
//
// The screenshot backend of a test Wayland session's desktop portal, in front of xdg-desktop-portal-wlr's. That
// backend has grim write every screenshot to one path, /tmp/out.png, the same for every session on the machine:
// sessions side by side wrote over each other's file while their program was still reading it ("the screenshot
// portal's file holds no image", or another session's screen). Here each request goes on to the backend with /tmp
// locked against the relays of the other sessions; before the lock is let go, the backend's file is moved into the
// session's folder, and the answer names it there. Every other call (the interface's version) goes on unchanged.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString backend = QStringLiteral("org.freedesktop.impl.portal.desktop.wlr");
const QString relayName = QStringLiteral("org.freedesktop.impl.portal.desktop.vxrelay");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenshotInterface = QStringLiteral("org.freedesktop.impl.portal.Screenshot");
// The folder of the backend's file.
constexpr char backendFolder[] = "/tmp";
// The backend answers once grim is done, which a busy machine may make long: the frontend waits as long as it takes.
constexpr int noTimeout = std::numeric_limits<int>::max();

// An exclusive flock on a folder, held while it lives (a folder, so that nothing is left behind).
class FolderLock
{
public:
    explicit FolderLock(const char* folder)
        : m_descriptor(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (m_descriptor >= 0 && flock(m_descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_descriptor;
};

class Relay final : public QDBusVirtualObject
{
public:
    explicit Relay(QString sessionFile)
        : m_sessionFile(std::move(sessionFile))
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(backend, message.path(), message.interface(), message.member());
        call.setArguments(message.arguments());
        const bool screenshot = message.interface() == screenshotInterface && message.member() == QLatin1String("Screenshot");
        QDBusMessage answer;
        QList<QVariant> arguments;
        {
            std::optional<FolderLock> lock;
            if (screenshot)
                lock.emplace(backendFolder);
            answer = connection.call(call, QDBus::Block, noTimeout);
            arguments = answer.arguments();
            if (screenshot && answer.type() == QDBusMessage::ReplyMessage && arguments.size() == 2)
                arguments[1] = QVariant::fromValue(withFileMoved(arguments[0].toUInt(), qdbus_cast<QVariantMap>(arguments[1])));
        }
        if (!message.isReplyRequired())
            return true;
        if (answer.type() == QDBusMessage::ErrorMessage)
            connection.send(message.createErrorReply(answer.errorName(), answer.errorMessage()));
        else
            connection.send(message.createReply(arguments));
        return true;
    }

private:
    // A picture's answer naming the session's own copy of the backend's file; any other answer as it came.
    QVariantMap withFileMoved(uint response, QVariantMap results) const
    {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (response != 0 || !uri.isLocalFile())
            return results;
        QFile written(uri.toLocalFile());
        QSaveFile copy(m_sessionFile);
        if (!written.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || copy.write(written.readAll()) < 0
            || !copy.commit()) {
            std::fprintf(stderr, "vx-screenshot-relay: %s could not be moved to %s\n", qPrintable(written.fileName()),
                         qPrintable(m_sessionFile));
            return results;
        }
        // Gone from the shared folder, so that nothing of this session's stays there for another to meet.
        written.remove();
        results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(m_sessionFile).toString());
        return results;
    }

    QString m_sessionFile;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx-screenshot-relay <session folder>\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Relay relay(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("screenshot.png")));
    if (!bus.registerVirtualObject(portalPath, &relay) || !bus.registerService(relayName)) {
        std::fprintf(stderr, "vx-screenshot-relay: cannot serve %s on the session bus: %s\n", qPrintable(relayName),
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return QCoreApplication::exec();
}

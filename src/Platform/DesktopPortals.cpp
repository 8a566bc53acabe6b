#include "Platform/DesktopPortals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

QDBusMessage getProperty(const QString& name, const QString& property, std::chrono::milliseconds bound)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                         QStringLiteral("no session bus"));
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.freedesktop.portal.") + name << property;
    return bus.call(message, QDBus::Block, int(bound.count()));
}

std::optional<uint> unsignedOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

}  // namespace

namespace DesktopPortals {

std::optional<uint> version(const QString& name, QString* reason, std::chrono::milliseconds bound)
{
    const QDBusMessage reply = getProperty(name, QStringLiteral("version"), bound);
    const std::optional<uint> found = unsignedOf(reply);
    if (!found && reason) {
        const QString error = reply.errorName();
        if (error == QLatin1String("org.freedesktop.DBus.Error.NoServer"))
            *reason = QStringLiteral("no session bus");
        else if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
            *reason = QStringLiteral("no desktop portal service");
        else if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            *reason = QStringLiteral("the desktop portal did not answer");
        else
            *reason = QStringLiteral("not offered");
    }
    return found;
}

}  // namespace DesktopPortals

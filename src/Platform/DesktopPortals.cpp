/*
 * Asks the session bus which portals and services exist, and words the answer for the user.
 * version() reads a portal's version property and turns a failure into a short reason;
 * screenshotPortalAbsence() expands such a reason into a full message, asking the bus again when
 * the reason is "not offered". The calls block the calling thread.
 */
#include "Platform/DesktopPortals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

QDBusMessage getProperty(const QString& name, const QString& property, std::chrono::milliseconds bound)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A missing bus is returned as an error reply too, so version() can tell it from the others by
    // error name alone.
    if (!bus.isConnected())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                         QStringLiteral("no session bus"));
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.freedesktop.portal.") + name << property;
    return bus.call(message, QDBus::Block, int(bound.count()));
}

// Properties.Get wraps its value in a D-Bus variant, which is unpacked before the conversion. An
// error reply, an empty one or a value that is not a number gives nothing.
std::optional<uint> unsignedOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

bool nameHasOwner(const QDBusConnection& bus, const QString& name)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << name;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, 5000);
    // A failed or timed-out call counts as no owner, and value(0) turns an empty reply into false
    // as well.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool gnomeDesktop()
{
    // The variable is a colon-separated list: "ubuntu:GNOME" splits into two entries and matches,
    // while an entry that merely contains the word does not.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

}  // namespace

namespace DesktopPortals {

std::optional<uint> version(const QString& name, QString* reason, std::chrono::milliseconds bound)
{
    const QDBusMessage reply = getProperty(name, QStringLiteral("version"), bound);
    const std::optional<uint> found = unsignedOf(reply);
    // `reason` is written only on failure, so on success it keeps what the caller had in it.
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
    // An error reply not named above, such as one for an unknown interface, ends as "not offered":
    // the service answered, but not with a version.
    return found;
}

bool gnomeShellScreenshotServiceMissing()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The desktop variable is tested first, which saves a bus call on GNOME. Elsewhere a running
    // GNOME portal backend counts too. Each query may wait up to 5 seconds, so this can take about
    // 10.
    const bool gnomeBackend = gnomeDesktop() || nameHasOwner(bus, QStringLiteral("org.freedesktop.impl.portal.desktop.gnome"));
    return gnomeBackend && !nameHasOwner(bus, QStringLiteral("org.gnome.Shell.Screenshot"));
}

QString screenshotPortalAbsence(const QString& reason)
{
    // Compares with the exact text version() writes, so the two must change together. Any other
    // reason is put into the last message, for example "(no session bus)".
    if (reason == QLatin1String("not offered")) {
        if (gnomeShellScreenshotServiceMissing())
            return QStringLiteral("this Wayland session offers no screenshot portal: GNOME Shell's screenshot service "
                                  "(org.gnome.Shell.Screenshot) is not running, and the GNOME portal backend takes "
                                  "screenshots only through it. Screenshots work in a GNOME Shell session (mutter alone "
                                  "has no screenshot service); sign out and in again if the shell has stopped");
        return QStringLiteral("this Wayland session offers no screenshot portal: xdg-desktop-portal runs, but the "
                              "portal backend running for this desktop offers no Screenshot interface");
    }
    return QStringLiteral("this Wayland session offers no screenshot portal (%1): install xdg-desktop-portal and the "
                          "portal backend of your desktop")
        .arg(reason);
}

}  // namespace DesktopPortals

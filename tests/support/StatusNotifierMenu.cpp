/*
 * Reads a tray item's menu once, in the constructor, into one flat list of rows that the lookups
 * and clicks then work from. The item's Menu property gives the object path that the later calls
 * need, so it is fetched first. Rows are not refreshed afterwards: a menu that changes needs a new
 * object. Calls block until the item answers or the call fails.
 */
#include "support/StatusNotifierMenu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

namespace {

const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// One row of a dbusmenu layout, (ia{sv}av), with its children, into `rows`.
template<typename Row>
void readRows(const QDBusArgument& argument, QList<Row>& rows)
{
    Row row;
    argument.beginStructure();
    argument >> row.id >> row.properties;
    row.label = row.properties.value(QStringLiteral("label")).toString().remove(u'&');
    // The row goes in before its children, so the list is in reading order: File with Open and
    // Quit under it gives File, Open, Quit.
    rows.append(row);
    argument.beginArray();
    while (!argument.atEnd()) {
        // Each child arrives wrapped in a variant, which has to be opened before its structure can
        // be read the same way.
        QDBusVariant child;
        argument >> child;
        readRows(child.variant().value<QDBusArgument>(), rows);
    }
    argument.endArray();
    argument.endStructure();
}

}  // namespace

StatusNotifierMenu::StatusNotifierMenu(const QString& item)
    : m_service(item.section(u'/', 0, 0))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_menuPath = itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    if (m_menuPath.isEmpty())
        return;
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(m_service, m_menuPath, menuInterface,
                                                              QStringLiteral("AboutToShow"));
    // Id 0 is the menu's root. The reply is not checked, so a failed announcement does not stop
    // the layout from being read.
    aboutToShow << 0;
    bus.call(aboutToShow);
    QDBusMessage getLayout = QDBusMessage::createMethodCall(m_service, m_menuPath, menuInterface,
                                                            QStringLiteral("GetLayout"));
    // Asks from the root, at unlimited depth (-1), and with an empty name list for all properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = bus.call(getLayout);
    if (layout.type() != QDBusMessage::ReplyMessage)
        return;
    // The reply's first argument is the layout's revision; the root row is the second.
    readRows(layout.arguments().value(1).value<QDBusArgument>(), m_rows);
    m_read = true;
}

QVariant StatusNotifierMenu::itemProperty(const QString& name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(m_service, itemPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << itemInterface << name;
    // A failed call carries no variant as its first argument, so the result is then an invalid
    // QVariant.
    return QDBusConnection::sessionBus().call(get).arguments().value(0).value<QDBusVariant>().variant();
}

const StatusNotifierMenu::Row* StatusNotifierMenu::row(const QString& label) const
{
    for (const Row& candidate : m_rows) {
        // The first match in reading order wins, so a label that begins several rows needs more of
        // its text to reach a later one.
        if (candidate.label.startsWith(label))
            return &candidate;
    }
    return nullptr;
}

QVariantMap StatusNotifierMenu::rowProperties(const QString& label) const
{
    const Row* found = row(label);
    return found ? found->properties : QVariantMap();
}

bool StatusNotifierMenu::click(const QString& label) const
{
    const Row* found = row(label);
    if (!found)
        return false;
    QDBusMessage click = QDBusMessage::createMethodCall(m_service, m_menuPath, menuInterface, QStringLiteral("Event"));
    // The event carries the row's id, its type, a data value of 0 and a timestamp. A reply means
    // the event was received, not that its action has finished.
    click << found->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << uint(QDateTime::currentSecsSinceEpoch());
    return QDBusConnection::sessionBus().call(click).type() == QDBusMessage::ReplyMessage;
}

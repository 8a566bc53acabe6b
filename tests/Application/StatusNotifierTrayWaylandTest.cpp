// The tray in a Wayland session: a panel that hosts StatusNotifierItems (a watcher of the test's own on the session
// bus, as KDE Plasma, waybar or GNOME's AppIndicator extension run one) is given the application's icon, and its
// menu, read and clicked through the dbusmenu interface as the panel does, captures. Without such a panel the
// application says so on screen, as on X11.
#include "support/AppProcess.h"
#include "support/ProcessRunner.h"
#include "support/StatusNotifierPanel.h"
#include "support/WaylandSession.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using WaylandSession::Window;

// One row of a dbusmenu layout: (ia{sv}av).
struct MenuRow
{
    int id = 0;
    QVariantMap properties;
    QList<MenuRow> children;
};

MenuRow readRow(const QDBusArgument& argument)
{
    MenuRow row;
    argument.beginStructure();
    argument >> row.id >> row.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        row.children << readRow(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return row;
}

std::optional<MenuRow> rowLabelled(const MenuRow& root, const QString& label)
{
    for (const MenuRow& child : root.children) {
        if (child.properties.value(QStringLiteral("label")).toString().remove(u'&').startsWith(label))
            return child;
        if (std::optional<MenuRow> found = rowLabelled(child, label))
            return found;
    }
    return std::nullopt;
}

class StatusNotifierTrayWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override { app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")); }

    bool startApp()
    {
        return app.launch() && Desktop::waitUntil([&] { return app.ownsInstanceName(); }, 15000);
    }
    bool waitForHistory(qsizetype count) const
    {
        return Desktop::waitUntil([&] {
            const QList<QImage> images = app.historyImages();
            return images.size() == count
                && std::all_of(images.begin(), images.end(), [](const QImage& image) { return !image.isNull(); });
        }, 20000);
    }

    AppProcess app;
};

}  // namespace

TEST_F(StatusNotifierTrayWaylandTest, APanelWithAStatusNotifierHostGetsTheIconAndItsMenuCaptures)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    StatusNotifierPanel watcher;
    ASSERT_TRUE(watcher.isRegistered());

    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return !watcher.items().isEmpty(); }, 15000))
        << "the icon registers with the panel\n" << app.log().toStdString();
    const QString item = watcher.items().first();
    const QString service = item.section(u'/', 0, 0);

    auto property = [&](const QString& path, const QString& interface, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << interface << name;
        return bus.call(get).arguments().value(0).value<QDBusVariant>().variant();
    };
    const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
    EXPECT_EQ(property(QStringLiteral("/StatusNotifierItem"), itemInterface, QStringLiteral("Title")).toString(),
              QStringLiteral("Vellumix"));
    const QString menuPath =
        property(QStringLiteral("/StatusNotifierItem"), itemInterface, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());

    // The panel opens the menu: it announces the opening, reads the rows and clicks one.
    const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
    QDBusMessage aboutToShow = QDBusMessage::createMethodCall(service, menuPath, menuInterface, QStringLiteral("AboutToShow"));
    aboutToShow << 0;
    bus.call(aboutToShow);
    QDBusMessage getLayout = QDBusMessage::createMethodCall(service, menuPath, menuInterface, QStringLiteral("GetLayout"));
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage layout = bus.call(getLayout);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const MenuRow root = readRow(layout.arguments().value(1).value<QDBusArgument>());
    ASSERT_TRUE(rowLabelled(root, QStringLiteral("Capture Area")).has_value());
    ASSERT_TRUE(rowLabelled(root, QStringLiteral("Quit")).has_value());
    const std::optional<MenuRow> fullScreen = rowLabelled(root, QStringLiteral("Capture Full Screen"));
    ASSERT_TRUE(fullScreen.has_value());
    // This session lets no program take keys for the whole desktop: no row names a key that would do nothing.
    for (const QString& label : {QStringLiteral("Capture Full Screen"), QStringLiteral("Capture Area")}) {
        const MenuRow row = *rowLabelled(root, label);
        EXPECT_FALSE(row.properties.value(QStringLiteral("label")).toString().contains(QLatin1String("Print")))
            << row.properties.value(QStringLiteral("label")).toString().toStdString();
        EXPECT_FALSE(row.properties.contains(QStringLiteral("shortcut"))) << label.toStdString();
    }
    QDBusMessage click = QDBusMessage::createMethodCall(service, menuPath, menuInterface, QStringLiteral("Event"));
    click << fullScreen->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << uint(QDateTime::currentSecsSinceEpoch());
    bus.call(click);
    EXPECT_TRUE(waitForHistory(1)) << "the row captured\n" << app.log().toStdString();

    // With a panel there, nothing tells the person that there is none (the notice waits 5 s for a late panel).
    Desktop::pause(6000);
    const QList<Window> windows = WaylandSession::windows(app.pid());
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const Window& window) {
        return window.title == QLatin1String("No System Tray Found");
    }));
}

TEST_F(StatusNotifierTrayWaylandTest, WithoutAPanelTheApplicationSaysHowToReachIt)
{
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    const std::optional<Window> notice = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("No System Tray Found");
    }, 15000);
    ASSERT_TRUE(notice.has_value()) << app.log().toStdString();
    QString text;  // read once the notice is painted
    Desktop::waitUntil([&] {
        text = Desktop::readText(WaylandSession::screenshot().copy(notice->rect)).simplified();
        return text.contains(QStringLiteral("no system tray"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("no system tray"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vellumix help"))) << text.toStdString();
    // No key is named that does nothing here: the desktop's own settings bind one to a link instead.
    EXPECT_FALSE(text.contains(QStringLiteral("Print captures"))) << text.toStdString();
    EXPECT_TRUE(QString(text).remove(u' ').contains(QStringLiteral("vellumix://capture-area"))) << text.toStdString();
}


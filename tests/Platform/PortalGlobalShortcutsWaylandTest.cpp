// Global shortcuts through the desktop's GlobalShortcuts portal. The test session's portal has none (as on sway),
// so the grabber must stand aside there; the exchange with a desktop that has one is checked against a small
// portal of the test's own on the same bus, which answers as the portal's documentation describes.
#include "Platform/Wayland/PortalGlobalKeyGrabber.h"
#include "support/QueuedWork.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString fakeService = QStringLiteral("app.vellumix.test.ShortcutsPortal");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

struct BoundShortcut
{
    QString name;
    QString trigger;
    QString description;
};

// The portal's side: answers CreateSession and BindShortcuts through Response signals on the request paths the
// caller's tokens name, and keeps what was bound and which sessions were closed. Runs on a thread of its own, so
// that the grabber's blocking version query finds it answering.
class FakeShortcutsPortal : public QDBusVirtualObject
{
public:
    explicit FakeShortcutsPortal(QDBusConnection connection)
        : m_connection(std::move(connection))
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == QLatin1String("Get")) {
            if (arguments.value(0).toString() != shortcutsInterface)
                return false;
            m_connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.member() == QLatin1String("Close")) {
            QMutexLocker lock(&m_mutex);
            m_closed << message.path();
            m_connection.send(message.createReply());
            return true;
        }
        const QString sender = message.service().mid(1).replace(u'.', u'_');
        if (message.member() == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0));
            const QString request = requestPath(sender, options.value(QStringLiteral("handle_token")).toString());
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                        .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respond(request, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (message.member() == QLatin1String("BindShortcuts")) {
            const QString session = arguments.value(0).value<QDBusObjectPath>().path();
            QList<BoundShortcut> bound;
            const QDBusArgument list = arguments.value(1).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd()) {
                QString name;
                QVariantMap properties;
                list.beginStructure();
                list >> name >> properties;
                list.endStructure();
                bound << BoundShortcut{name, properties.value(QStringLiteral("preferred_trigger")).toString(),
                                       properties.value(QStringLiteral("description")).toString()};
            }
            list.endArray();
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(3));
            const QString request = requestPath(sender, options.value(QStringLiteral("handle_token")).toString());
            m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            {
                QMutexLocker lock(&m_mutex);
                m_sessions << session;
                m_bindings << bound;
            }
            respond(request, {});
            return true;
        }
        return false;
    }

    // A press and release of `name`, as the desktop reports it for `session`.
    void press(const QString& session, const QString& name)
    {
        for (const char* member : {"Activated", "Deactivated"}) {
            QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface, QLatin1String(member));
            signal << QVariant::fromValue(QDBusObjectPath(session)) << name << qulonglong(1) << QVariantMap();
            m_connection.send(signal);
        }
    }

    QList<QList<BoundShortcut>> bindings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bindings;
    }
    QStringList sessions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sessions;
    }
    QStringList closed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }

private:
    static QString requestPath(const QString& sender, const QString& token)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    }
    void respond(const QString& request, const QVariantMap& results)
    {
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response << uint(0) << results;
        m_connection.send(response);
    }

    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    QList<QList<BoundShortcut>> m_bindings;
    QStringList m_sessions;
    QStringList m_closed;
};

bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class PortalGlobalShortcutsWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        m_thread.start();
        m_portal = std::make_unique<FakeShortcutsPortal>(m_connection);
        ASSERT_TRUE(m_connection.registerVirtualObject(portalPath, m_portal.get(), QDBusConnection::SubPath));
        m_portal->moveToThread(&m_thread);
        ASSERT_TRUE(m_connection.registerService(fakeService));
    }
    // Whether every signal the fake desktop sent so far has been delivered here: the bus answers a call only
    // after what the caller sent before it, and sends to each connection in order, so a call from the desktop's
    // connection and then one from ours each come back after those signals.
    bool desktopSignalsDelivered()
    {
        const QDBusMessage getId = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                                  QStringLiteral("org.freedesktop.DBus"),
                                                                  QStringLiteral("GetId"));
        return m_connection.call(getId, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage
            && QDBusConnection::sessionBus().call(getId, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage
            && queuedWorkRan();
    }

    void TearDown() override
    {
        m_connection.unregisterService(fakeService);
        m_connection.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("vx-fake-portal"));
    }

    QDBusConnection m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                 QStringLiteral("vx-fake-portal"));
    QThread m_thread;
    std::unique_ptr<FakeShortcutsPortal> m_portal;
};

}  // namespace

TEST_F(PortalGlobalShortcutsWaylandTest, ADesktopWithoutThePortalGetsNoGrabber)
{
    // The session's real portal (xdg-desktop-portal with the wlroots backend) has no global shortcuts, and a
    // service that is not there at all is the same.
    EXPECT_EQ(PortalGlobalKeyGrabber::open(), nullptr);
    EXPECT_EQ(PortalGlobalKeyGrabber::open(QDBusConnection::sessionBus(), QStringLiteral("app.vellumix.test.Nobody")),
              nullptr);
}

TEST_F(PortalGlobalShortcutsWaylandTest, EveryGrabIsBoundInOneSessionAndItsPressesArrive)
{
    std::unique_ptr<PortalGlobalKeyGrabber> grabber = PortalGlobalKeyGrabber::open(QDBusConnection::sessionBus(), fakeService);
    ASSERT_NE(grabber, nullptr);
    grabber->describe(0, QStringLiteral("captureArea"), QStringLiteral("Capture Area"));
    grabber->describe(1, QStringLiteral("captureFullScreen"), QStringLiteral("Capture Full Screen"));
    EXPECT_EQ(grabber->grab(0, Qt::Key_Print, Qt::ShiftModifier), GlobalKeyGrabber::GrabResult::grabbed);
    EXPECT_EQ(grabber->grab(1, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier), GlobalKeyGrabber::GrabResult::grabbed);
    ASSERT_TRUE(waitUntil([&] { return m_portal->bindings().size() == 1; }));

    QList<BoundShortcut> bound = m_portal->bindings().first();
    std::sort(bound.begin(), bound.end(), [](const BoundShortcut& a, const BoundShortcut& b) { return a.name < b.name; });
    ASSERT_EQ(bound.size(), 2) << "both grabs of one moment in one binding";
    EXPECT_EQ(bound[0].name, QStringLiteral("captureArea"));
    EXPECT_EQ(bound[0].trigger, QStringLiteral("SHIFT+Print"));
    EXPECT_EQ(bound[0].description, QStringLiteral("Capture Area"));
    EXPECT_EQ(bound[1].name, QStringLiteral("captureFullScreen"));
    EXPECT_EQ(bound[1].trigger, QStringLiteral("CTRL+ALT+a"));

    QSignalSpy pressed(grabber.get(), &GlobalKeyGrabber::pressed);
    QSignalSpy released(grabber.get(), &GlobalKeyGrabber::released);
    const QString session = m_portal->sessions().first();
    m_portal->press(session, QStringLiteral("captureFullScreen"));
    ASSERT_TRUE(waitUntil([&] { return released.size() == 1; }));
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(released.first().first().toInt(), 1);
    // Another program's session, and a name we never bound, are not ours.
    m_portal->press(QStringLiteral("/org/freedesktop/portal/desktop/session/other/s1"), QStringLiteral("captureArea"));
    m_portal->press(session, QStringLiteral("somethingElse"));
    ASSERT_TRUE(desktopSignalsDelivered());
    EXPECT_EQ(released.size(), 1);

    // A change is bound anew in a session of its own; the old one is closed and its presses are no longer ours.
    grabber->ungrab(1);
    ASSERT_TRUE(waitUntil([&] { return m_portal->bindings().size() == 2; }));
    ASSERT_EQ(m_portal->bindings().last().size(), 1);
    EXPECT_EQ(m_portal->bindings().last().first().name, QStringLiteral("captureArea"));
    EXPECT_TRUE(m_portal->closed().contains(session));
    m_portal->press(session, QStringLiteral("captureArea"));
    m_portal->press(m_portal->sessions().last(), QStringLiteral("captureArea"));
    ASSERT_TRUE(waitUntil([&] { return released.size() == 2; }));
    ASSERT_TRUE(desktopSignalsDelivered());
    EXPECT_EQ(released.size(), 2);
    EXPECT_EQ(released.last().first().toInt(), 0);
}

TEST(PortalGlobalKeyGrabberTriggerTest, TriggersUseThePortalsModifierAndKeyNames)
{
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* trigger;
    } cases[] = {
        {Qt::Key_Print, Qt::NoModifier, "Print"},
        {Qt::Key_Print, Qt::ShiftModifier, "SHIFT+Print"},
        {Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier, "CTRL+SHIFT+4"},
        {Qt::Key_S, Qt::MetaModifier | Qt::AltModifier, "ALT+LOGO+s"},
        {Qt::Key_F12, Qt::NoModifier, "F12"},
        {Qt::Key_PageDown, Qt::ControlModifier, "CTRL+Page_Down"},
        {Qt::Key_Slash, Qt::AltModifier, "ALT+slash"},
        {Qt::Key_Launch0, Qt::NoModifier, ""},  // no name there: the desktop lets the person choose
    };
    for (const auto& each : cases)
        EXPECT_EQ(PortalGlobalKeyGrabber::preferredTrigger(each.key, each.modifiers), QString::fromLatin1(each.trigger))
            << each.trigger;
}

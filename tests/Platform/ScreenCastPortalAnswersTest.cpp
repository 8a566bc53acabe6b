// What a screen share makes of each way the desktop's ScreenCast portal can end a start, through a portal of our
// own on a private bus: the person declining, the desktop refusing, and the desktop saying nothing at all (a dialog
// nobody answers). Each is named apart, and the remembered grant goes only when the desktop turned it down.

#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalUnanswered.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// org.freedesktop.portal.ScreenCast version 4: sessions and selections succeed, and Start ends as it is told
// (`startAnswer`, or never).
class FakeScreenCastPortal : public QDBusVirtualObject
{
public:
    // Atomic because the test's thread sets it between starts while handleMessage reads it on the
    // portal's thread.
    std::atomic<int> startAnswer{0};  // a Response code, or -1 for no answer at all

    QString introspect(const QString&) const override { return {}; }

    // A portal method is answered twice: the reply names a request path, then a Response signal
    // from that path carries the outcome. Returning true tells Qt the message is dealt with; false
    // makes Qt send the caller an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.member() == "Get") {
            // Get passes the interface name first and the property name second, hence argument 1.
            const QString name = message.arguments().value(1).toString();
            const uint value = name == "version" ? 4 : name == "AvailableSourceTypes" ? 1 : 7;
            // The reply to Get has to be a D-Bus variant, so the number is wrapped; a bare uint
            // would have another signature.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.ScreenCast"))
            return false;
        // The options map comes last however many arguments a method takes, so one line serves
        // them all. It arrives as a QDBusArgument and needs the cast.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        // The request path holds the caller's unique name without its colon and with dots as
        // underscores: ":1.7" with the token "t" gives ".../request/1_7/t". A client can work this
        // path out beforehand and listen on it before it calls.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        uint code = 0;
        QVariantMap results;
        if (message.member() == "CreateSession") {
            results.insert("session_handle", QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                                 .arg(sender, options.value("session_handle_token").toString()));
        } else if (message.member() == "Start") {
            // The method reply has already gone out, so the call itself succeeded; only the
            // Response is held back, and the client's own time limit has to end the wait.
            if (startAnswer < 0)
                return true;
            code = uint(startAnswer.load());
        }
        QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        response << code << results;
        connection.send(response);
        return true;
    }
};

class ScreenCastPortalAnswersTest : public ::testing::Test
{
protected:
    // GoogleTest runs TearDown even when an assertion here fails, so TearDown has to cope with a
    // client that was not made and a thread that was not started.
    void SetUp() override
    {
        bus = std::make_unique<PrivateSessionBus>();
        const QString address = bus->address();
        ASSERT_FALSE(address.isEmpty());

        // The portal answers on a thread of its own while this one waits for it.
        portalThread.start();
        portal = std::make_unique<FakeScreenCastPortal>();
        // Qt calls a registered object in the thread it lives in. Moving it before it is
        // registered makes even the first call run on the portal's thread.
        portal->moveToThread(&portalThread);
        QDBusConnection connection = QDBusConnection::connectToBus(address, "fake-screencast-portal");
        ASSERT_TRUE(connection.isConnected());
        ASSERT_TRUE(connection.registerVirtualObject("/org/freedesktop/portal/desktop", portal.get()));
        // The name is claimed once the object is in place, so whoever finds the service finds the
        // object too.
        ASSERT_TRUE(connection.registerService("org.freedesktop.portal.Desktop"));
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "screencast-client"));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        // The order matters: the connections close while the bus still runs, and the thread is
        // waited for so that handleMessage cannot be running when the portal is destroyed with the
        // fixture.
        client.reset();
        QDBusConnection::disconnectFromBus("screencast-client");
        QDBusConnection::disconnectFromBus("fake-screencast-portal");
        portalThread.quit();
        portalThread.wait();
        bus.reset();
    }

    std::unique_ptr<PrivateSessionBus> bus;
    QThread portalThread;
    std::unique_ptr<FakeScreenCastPortal> portal;
    std::unique_ptr<QDBusConnection> client;
};

}  // namespace

TEST_F(ScreenCastPortalAnswersTest, DecliningRefusingAndSilenceAreToldApartAndOnlySilenceKeepsTheGrant)
{
    struct Case {
        int startAnswer;
        const char* reason;
        bool unanswered;
        bool keepsGrant;
    };
    const Case cases[] = {
        {1, "starting screen sharing was declined in the desktop's dialog", false, false},
        {2, "the desktop refused to share the screen. Where it did not ask you first, its screen-sharing portal does not "
            "work in this session (xdg-desktop-portal-wlr, for one, needs a GPU): check that sharing the screen works in "
            "another program, or run vellumix doctor, which tries it, then try again",
         false, false},
        {-1, "the desktop did not answer starting screen sharing within 1 s", true, true},
    };
    for (const Case& c : cases) {
        portal->startAnswer = c.startAnswer;
        // Each case gets settings of its own, so a grant dropped in one case cannot make the next
        // look as if it had dropped it too.
        const std::unique_ptr<UserDefaults> settings
            = UserDefaults::inMemory({{WaylandStreamGrabber::restoreTokenKey, QStringLiteral("remembered-grant")}});
        WaylandStreamGrabber::Options options;
        // The silent case waits this long for the answer that never comes.
        options.portalTimeouts.start = std::chrono::seconds(1);
        // Stays empty when the constructor does not throw, which is how a start that wrongly
        // succeeds is noticed.
        std::optional<QString> reason;
        bool unanswered = false;
        bool cancelled = false;
        try {
            WaylandStreamGrabber grabber(*settings, options, *client);
        } catch (const PortalUnanswered& error) {
            // Handlers are tried in order, so silence is caught here and leaves cancelled false.
            reason = error.reason();
            unanswered = true;
        } catch (const PlatformCaptureError& error) {
            reason = error.reason();
            // A refusal arrives here as well; only the error's kind tells it from the person
            // declining.
            cancelled = error.kind() == PlatformCaptureError::Kind::cancelled;
        }
        // Has to be an ASSERT, since reason is dereferenced below.
        ASSERT_TRUE(reason) << "the start succeeded with answer " << c.startAnswer;
        EXPECT_EQ(cancelled, c.startAnswer == 1) << c.reason;
        EXPECT_EQ(reason->toStdString(), c.reason);
        EXPECT_EQ(unanswered, c.unanswered) << c.reason;
        // A missing token reads as an empty string, so empty means the grant was dropped: answers
        // 1 and 2 must leave it empty, -1 must not.
        EXPECT_EQ(settings->stringForKey(WaylandStreamGrabber::restoreTokenKey).isEmpty(), !c.keepsGrant) << c.reason;
    }
}

/*
 * Points the application's environment at the private bus, then starts it there and hands links to
 * it in that same environment.
 */
#include "support/StandInPortalApp.h"

#include "Platform/BundleInfo.h"
#include "support/ProcessRunner.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

StandInPortalApp::StandInPortalApp()
{
    m_app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    m_app.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    m_app.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_portal.address());
}

bool StandInPortalApp::launch()
{
    // The portal and the tray must be on the bus before the application starts and looks for them.
    if (!m_portal.isRunning() || !m_panel.isRegistered())
        return false;
    const QString watch = QStringLiteral("stand-in-portal-watch");
    QDBusConnection bus = QDBusConnection::connectToBus(m_portal.address(), watch);
    // Comparing process ids makes sure the name belongs to the process just launched, not merely
    // to some owner.
    const bool started = m_app.launch() && Desktop::waitUntil([&] {
        const QDBusReply<uint> owner = bus.interface()->servicePid(BundleInfo::identifier);
        return owner.isValid() && qint64(owner.value()) == m_app.pid();
    }, 15000);
    // The named connection is dropped whether or not the start succeeded, so a later launch can
    // open it afresh.
    QDBusConnection::disconnectFromBus(watch);
    return started;
}

bool StandInPortalApp::sendLink(const QString& link)
{
    return ProcessRunner::runVellumix({link}, m_app.environment()).exitCode == 0;
}


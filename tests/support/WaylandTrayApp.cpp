/*
 * Runs the application as a separate process beside a tray host and drives it from outside,
 * through a second run for links and through the tray menu for clicks.
 */
#include "support/WaylandTrayApp.h"

#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/ProcessRunner.h"
#include "support/ScreenSharingGrant.h"
#include "support/StatusNotifierMenu.h"

WaylandTrayApp::WaylandTrayApp(SharingGrant grant)
{
    m_app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    m_app.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // The token has to be in the settings before launch() starts the process.
    if (grant == SharingGrant::remembered)
        UserDefaults::atFile(m_app.settingsPath())->set(WaylandStreamGrabber::restoreTokenKey, ScreenSharingGrant::token());
}

bool WaylandTrayApp::launch()
{
    // The two conditions share one limit of 15 seconds; without a registered panel nothing is
    // started.
    return m_panel.isRegistered() && m_app.launch()
           && Desktop::waitUntil([&] { return m_app.ownsInstanceName() && !m_panel.items().isEmpty(); }, 15000);
}

bool WaylandTrayApp::openLink(const QString& link)
{
    return ProcessRunner::runVellumix({link}, m_app.environment()).exitCode == 0;
}

bool WaylandTrayApp::clickTrayRow(const QString& label)
{
    const QStringList items = m_panel.items();
    return !items.isEmpty() && StatusNotifierMenu(items.first()).click(label);
}

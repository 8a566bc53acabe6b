#pragma once

#include "support/AppProcess.h"
#include "support/StatusNotifierPanel.h"

#include <QString>

// The real application in a Wayland session, as a person's login starts it: on Qt's Wayland platform with English
// texts, beside a tray host it registers with and, unless told otherwise, with the session's screen-sharing grant
// already remembered in its settings, so that no share question comes up.
class WaylandTrayApp
{
public:
    enum class SharingGrant { remembered, notYetGiven };

    explicit WaylandTrayApp(SharingGrant grant = SharingGrant::remembered);

    // Launches it and waits until it holds the session's instance name and shows in the tray host.
    bool launch();
    // Hands `link` (vellumix://…) to the running application as another program would; true once handed over.
    bool openLink(const QString& link);
    // Clicks the row of the tray icon's menu whose label starts with `label`, as the panel does when a person
    // picks it; true once clicked.
    bool clickTrayRow(const QString& label);

    AppProcess& process() { return m_app; }

private:
    StatusNotifierPanel m_panel;
    AppProcess m_app;
};

#pragma once

#include "App/DesktopIconAction.h"
#include "Platform/DesktopSession.h"

#include <optional>

class CommandRunner;

// Hides and shows the icons on the desktop through the desktop environment's own live setting, so the change
// shows at once and nothing is restarted or ended:
// - GNOME: the Desktop Icons NG extension is enabled or disabled;
// - Xfce: the desktop's icon style (0 = none; "show" brings back the style seen before hiding, file icons when
//   none was seen);
// - MATE and Cinnamon: the file manager's "show-desktop-icons" key.
// Other desktops have no such setting: nothing changes and it is logged. Main thread only.
class DesktopIconController
{
public:
    DesktopIconController(CommandRunner& commands, DesktopSession desktop);

    // True when the desktop shows its icons, and also when that cannot be told.
    bool iconsVisible();
    // False when this desktop has no setting for it or the setting could not be written.
    bool apply(DesktopIconAction action);

private:
    std::optional<bool> readVisible();
    bool writeVisible(bool visible);

    CommandRunner& m_commands;
    DesktopSession m_desktop;
    int m_xfceShownStyle = 2;
};

#pragma once

#include "Platform/DesktopSession.h"

#include <QString>
#include <QStringList>

class CommandRunner;

// The desktop's own keyboard-shortcut settings, where the desktop's screenshot keys (which take Print from us)
// are turned off. Main thread only.
class SystemScreenshotShortcuts
{
public:
    struct Command
    {
        QString program;
        QStringList arguments;
    };

    SystemScreenshotShortcuts(CommandRunner& commands, DesktopSession desktop);

    // False only when every screenshot key of the desktop is known to be off; a desktop or a setting that cannot
    // be read counts as on. (GNOME: the shell's screenshot keybindings; Xfce: a shortcut that runs its
    // screenshooter; MATE and Cinnamon: the media-keys screenshot keys.)
    bool anyEnabled();
    // Whether this desktop is one whose keyboard settings program is known (a plain window manager is not).
    bool knowsSettings() const;
    // The known keyboard settings programs, this desktop's first.
    QList<Command> settingsCommands() const;
    // Opens the first of them that starts; false when none does.
    bool openSettings();

private:
    CommandRunner& m_commands;
    DesktopSession m_desktop;
};

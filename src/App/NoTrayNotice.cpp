/*
 * Composes the notice shown when there is no tray. The message is a list of translated paragraphs
 * joined by blank lines: an opening, at most one paragraph about keys, then the command line and
 * how to get the icon.
 */
#include "App/NoTrayNotice.h"

#include "App/DesktopShortcutCommands.h"
#include "Utilities/L10n.h"

#include <QStringList>

namespace NoTrayNotice {

QString title()
{
    return L10n::tr("No System Tray Found");
}

QString message(const QString& fullScreenKeys, const QString& areaKeys, bool shortcutsAvailable)
{
    QStringList paragraphs{L10n::tr("Vellumix is running, but this desktop has no system tray, so its icon and menu "
                                    "are not shown.")};
    // Availability is tested first, so key names passed in are ignored when the session gives out
    // no keys. After that both keys are tried before either alone; with neither set, no branch
    // applies and the text goes straight on to the command line.
    if (!shortcutsAvailable)
        paragraphs << L10n::tr("This desktop does not let applications take keys either: to capture with a key, add "
                               "a shortcut in your desktop's keyboard settings that runs %1 or %2.",
                               {DesktopShortcutCommands::command(GlobalShortcutName::captureFullScreen),
                                DesktopShortcutCommands::command(GlobalShortcutName::captureArea)});
    else if (!fullScreenKeys.isEmpty() && !areaKeys.isEmpty())
        paragraphs << L10n::tr("%1 captures the full screen and %2 an area.", {fullScreenKeys, areaKeys});
    else if (!fullScreenKeys.isEmpty())
        paragraphs << L10n::tr("%1 captures the full screen.", {fullScreenKeys});
    else if (!areaKeys.isEmpty())
        paragraphs << L10n::tr("%1 captures an area.", {areaKeys});
    paragraphs << L10n::tr("In a terminal, “vellumix help” lists the commands, for example “vellumix capture-full "
                           "--out shot.png”.")
               << L10n::tr("To see the icon, start a panel with a system tray (on GNOME, the AppIndicator "
                           "extension), then start Vellumix again.");
    return paragraphs.join(QStringLiteral("\n\n"));
}

}  // namespace NoTrayNotice

/*
 * Gives the link for a global shortcut, the shell command that opens it and the text that
 * introduces these commands.
 */
#include "App/DesktopShortcutCommands.h"

#include "Utilities/L10n.h"

namespace DesktopShortcutCommands {

QString link(GlobalShortcutName name)
{
    // There is no default label, so a compiler that checks enumerations can warn when a new
    // shortcut has no link.
    switch (name) {
    case GlobalShortcutName::captureArea:
        return QStringLiteral("vellumix://capture-area");
    case GlobalShortcutName::captureFullScreen:
        return QStringLiteral("vellumix://capture-fullscreen");
    case GlobalShortcutName::captureAllInOne:
        return QStringLiteral("vellumix://all-in-one");
    case GlobalShortcutName::capturePreviousArea:
        return QStringLiteral("vellumix://capture-previous-area");
    case GlobalShortcutName::captureScrolling:
        return QStringLiteral("vellumix://scrolling-capture");
    case GlobalShortcutName::captureWindow:
        return QStringLiteral("vellumix://capture-window");
    case GlobalShortcutName::recordVideo:
        return QStringLiteral("vellumix://record-screen");
    }
    // Reached only by a value without a case; command() then gives vellumix ''.
    return {};
}

QString command(GlobalShortcutName name)
{
    // The single quotes keep the shell from interpreting the link, which holds as long as no link
    // contains a single quote.
    return QStringLiteral("vellumix '%1'").arg(link(name));
}

QString explanation()
{
    return L10n::tr("This desktop does not let applications take keys for the whole desktop, so the shortcuts "
                    "below do nothing here. Add a shortcut in your desktop's own keyboard settings that runs "
                    "one of these commands instead:");
}

}  // namespace DesktopShortcutCommands

/*
 * Asks the running desktop, through its own command-line tools, whether its screenshot keys are
 * still bound, and starts a keyboard settings program where they can be freed. One table pairs
 * desktops with settings commands: knowsSettings looks the current desktop up in it,
 * settingsCommands reorders it, and openSettings walks that order until a program starts. Whatever
 * cannot be found out counts as enabled.
 */
#include "App/SystemScreenshotShortcuts.h"

#include "Platform/CommandRunner.h"
#include "Platform/LogCategories.h"

#include <algorithm>

namespace {

struct DesktopSettings
{
    DesktopSession desktop;
    SystemScreenshotShortcuts::Command command;
};

// Built on the first call and then reused. The order matters: it is the order in which the
// programs of other desktops are tried as fallbacks.
const QList<DesktopSettings>& keyboardSettings()
{
    static const QList<DesktopSettings> table{
        {DesktopSession::gnome, {QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}}},
        {DesktopSession::xfce, {QStringLiteral("xfce4-keyboard-settings"), {}}},
        {DesktopSession::kde, {QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}}},
        {DesktopSession::mate, {QStringLiteral("mate-keybinding-properties"), {}}},
        {DesktopSession::cinnamon, {QStringLiteral("cinnamon-settings"), {QStringLiteral("keyboard")}}},
    };
    return table;
}

}  // namespace

SystemScreenshotShortcuts::SystemScreenshotShortcuts(CommandRunner& commands, DesktopSession desktop)
    : m_commands(commands)
    , m_desktop(desktop)
{
}

bool SystemScreenshotShortcuts::anyEnabled()
{
    const QString gsettings = QStringLiteral("gsettings");
    // A key list is off only when it reads as empty: "[]", "@as []" or "''".
    const auto keysBound = [&](const QString& schema, const QString& key) {
        const CommandRunner::Result keys = m_commands.run(gsettings, {QStringLiteral("get"), schema, key});
        // A failed query counts as bound, so that an unreadable setting is not mistaken for one
        // that is off.
        if (!keys.succeeded())
            return true;
        // The comparisons are exact, so they rely on the output carrying no trailing newline.
        const QString value = keys.output;
        return value != QLatin1String("[]") && value != QLatin1String("@as []") && value != QLatin1String("''");
    };
    switch (m_desktop) {
    case DesktopSession::gnome: {
        const QString schema = QStringLiteral("org.gnome.shell.keybindings");
        // One bound key settles the answer, so the remaining keys are not queried.
        for (const char* key : {"show-screenshot-ui", "screenshot", "screenshot-window"}) {
            if (keysBound(schema, QString::fromLatin1(key)))
                return true;
        }
        return false;
    }
    case DesktopSession::mate:
        return keysBound(QStringLiteral("org.mate.SettingsDaemon.plugins.media-keys"), QStringLiteral("screenshot"));
    case DesktopSession::cinnamon:
        return keysBound(QStringLiteral("org.cinnamon.desktop.keybindings.media-keys"), QStringLiteral("screenshot"));
    case DesktopSession::xfce: {
        const CommandRunner::Result shortcuts = m_commands.run(
            QStringLiteral("xfconf-query"), {QStringLiteral("-c"), QStringLiteral("xfce4-keyboard-shortcuts"),
                                             QStringLiteral("-l"), QStringLiteral("-v")});
        // The listing holds values as well as property names, so the program's name is found
        // whichever key it is bound to.
        return !shortcuts.succeeded() || shortcuts.output.contains(QLatin1String("xfce4-screenshooter"));
    }
    // There is no query for these, so they fall through to the cautious answer.
    case DesktopSession::kde:
    case DesktopSession::unknown:
        break;
    }
    return true;
}

bool SystemScreenshotShortcuts::knowsSettings() const
{
    return std::any_of(keyboardSettings().begin(), keyboardSettings().end(),
                       [this](const DesktopSettings& entry) { return entry.desktop == m_desktop; });
}

QList<SystemScreenshotShortcuts::Command> SystemScreenshotShortcuts::settingsCommands() const
{
    QList<Command> commands;
    for (const DesktopSettings& entry : keyboardSettings()) {
        // On Xfce this gives xfce4-keyboard-settings first, then the GNOME, KDE, MATE and Cinnamon
        // programs. An unknown desktop gets the table's own order.
        if (entry.desktop == m_desktop)
            commands.prepend(entry.command);
        else
            commands.append(entry.command);
    }
    return commands;
}

bool SystemScreenshotShortcuts::openSettings()
{
    for (const Command& command : settingsCommands()) {
        if (m_commands.startDetached(command.program, command.arguments))
            return true;
    }
    qCWarning(lcApp) << "No keyboard settings program of a known desktop could be started";
    return false;
}

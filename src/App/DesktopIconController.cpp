/*
 * Reads and writes the visibility of the desktop icons by running the desktop's own command line
 * tools, chosen by the session. An action is first turned into a wanted visibility, for which
 * toggle reads the current state, and is then written. A read gives nothing when its command fails
 * or the desktop has no case here. On Xfce a read also records the icon style, which a later show
 * writes back.
 */
#include "App/DesktopIconController.h"

#include "Platform/CommandRunner.h"
#include "Platform/LogCategories.h"

namespace {

const QString gsettings = QStringLiteral("gsettings");
const QString gnomeExtensions = QStringLiteral("gnome-extensions");
const QString desktopIconsExtension = QStringLiteral("ding@rastersoft.com");
const QString xfconfQuery = QStringLiteral("xfconf-query");
const QStringList xfceIconStyle{QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                                QStringLiteral("/desktop-icons/style")};
const QString showIconsKey = QStringLiteral("show-desktop-icons");

QString fileManagerSchema(DesktopSession desktop)
{
    // Anything but MATE gets the Nemo schema, so call this only for MATE and Cinnamon, as both
    // switches below do.
    return desktop == DesktopSession::mate ? QStringLiteral("org.mate.background") : QStringLiteral("org.nemo.desktop");
}

}  // namespace

DesktopIconController::DesktopIconController(CommandRunner& commands, DesktopSession desktop)
    : m_commands(commands)
    , m_desktop(desktop)
{
}

bool DesktopIconController::iconsVisible()
{
    // An unknown state counts as visible, so a toggle that cannot read the state asks to hide.
    return readVisible().value_or(true);
}

bool DesktopIconController::apply(DesktopIconAction action)
{
    bool visible = true;
    switch (action) {
    case DesktopIconAction::hide:
        visible = false;
        break;
    case DesktopIconAction::show:
        visible = true;
        break;
    case DesktopIconAction::toggle:
        visible = !iconsVisible();
        break;
    }
    const bool written = writeVisible(visible);
    if (!written)
        qCWarning(lcApp) << "The desktop icons could not be" << (visible ? "shown" : "hidden")
                         << "on this desktop";
    return written;
}

std::optional<bool> DesktopIconController::readVisible()
{
    switch (m_desktop) {
    case DesktopSession::gnome: {
        const CommandRunner::Result info = m_commands.run(gnomeExtensions, {QStringLiteral("info"), desktopIconsExtension});
        if (!info.succeeded())
            return std::nullopt;
        // The "State: " prefix matters, as a bare ACTIVE would also match INACTIVE. Any other
        // state in a successful reply reads as hidden, not as unknown.
        return info.output.contains(QLatin1String("State: ENABLED")) || info.output.contains(QLatin1String("State: ACTIVE"));
    }
    case DesktopSession::xfce: {
        const CommandRunner::Result style = m_commands.run(xfconfQuery, xfceIconStyle);
        // The conversion gives 0 for text that is not a number, and 0 also means hidden, so the
        // flag is needed to tell the two apart.
        bool isNumber = false;
        const int value = style.output.toInt(&isNumber);
        if (!style.succeeded() || !isNumber)
            return std::nullopt;
        // Only a style that shows icons is kept, so hiding twice does not lose it: with style 1,
        // the first hide remembers 1, the second reads 0 and leaves the 1, and show writes 1.
        if (value != 0)
            m_xfceShownStyle = value;
        return value != 0;
    }
    case DesktopSession::mate:
    case DesktopSession::cinnamon: {
        const CommandRunner::Result shown =
            m_commands.run(gsettings, {QStringLiteral("get"), fileManagerSchema(m_desktop), showIconsKey});
        if (!shown.succeeded() || (shown.output != QLatin1String("true") && shown.output != QLatin1String("false")))
            return std::nullopt;
        return shown.output == QLatin1String("true");
    }
    case DesktopSession::kde:
    case DesktopSession::unknown:
        break;
    }
    return std::nullopt;
}

bool DesktopIconController::writeVisible(bool visible)
{
    switch (m_desktop) {
    case DesktopSession::gnome:
        return m_commands
            .run(gnomeExtensions, {visible ? QStringLiteral("enable") : QStringLiteral("disable"), desktopIconsExtension})
            .succeeded();
    case DesktopSession::xfce: {
        // Has to come before the write, which replaces the style with 0. If the read fails, the
        // style remembered earlier is used, which is 2 at first.
        if (!visible)
            readVisible();  // remembers the style to bring back
        QStringList arguments = xfceIconStyle;
        // The property may not exist until it is first set, so it is created when absent, and
        // creating it needs the type.
        arguments << QStringLiteral("--create") << QStringLiteral("--type") << QStringLiteral("int")
                  << QStringLiteral("--set") << QString::number(visible ? m_xfceShownStyle : 0);
        return m_commands.run(xfconfQuery, arguments).succeeded();
    }
    case DesktopSession::mate:
    case DesktopSession::cinnamon:
        return m_commands
            .run(gsettings, {QStringLiteral("set"), fileManagerSchema(m_desktop), showIconsKey,
                             visible ? QStringLiteral("true") : QStringLiteral("false")})
            .succeeded();
    case DesktopSession::kde:
    case DesktopSession::unknown:
        break;
    }
    return false;
}

// The settings window minimized under mutter (GNOME's window manager on X11), which keeps a minimized window mapped
// where other window managers unmap it: asked for again through the tray row or a link, the same window comes
// back, in the normal state, and no second one opens.
#include "Platform/X11/XcbConnection.h"
#include "support/AppProcess.h"
#include "support/MutterWindowManager.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace MinimizedSettingsUnderMutterX11 {

using Action = StatusMenuLayout::Action;

const QString settingsTitle = QStringLiteral("Settings");

// The window's ICCCM state: 1 normal, 3 iconic (minimized); 0 when it has none.
quint32 windowState(uint32_t window)
{
    const std::unique_ptr<XcbConnection> x = XcbConnection::open();
    if (!x)
        return 0;
    const xcb_atom_t state = x->atom("WM_STATE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x->get(), xcb_get_property(x->get(), 0, window, state, state, 0, 2), nullptr);
    quint32 value = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const quint32*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

constexpr quint32 normalState = 1;
constexpr quint32 iconicState = 3;

// The application's windows titled Settings, shown or not.
QList<uint32_t> settingsWindows(const AppProcess& app)
{
    QList<uint32_t> ids;
    for (const X11Window& window : X11Windows::ofProcess(app.pid())) {
        if (window.title == settingsTitle && !ids.contains(window.id))
            ids << window.id;
    }
    return ids;
}

TEST(MinimizedSettingsUnderMutterX11Test, AskedForAgainTheOneSettingsWindowComesBack)
{
    MutterWindowManager mutter;
    ASSERT_TRUE(mutter.start()) << "mutter manages the session's windows";
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings")));
    std::optional<X11Window> settings = app.waitForWindowTitled(settingsTitle);
    ASSERT_TRUE(settings) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return windowState(settings->id) == normalState; }));

    // Minimized, as a person sees it: the window gone and the keyboard elsewhere. mutter marks the window iconic
    // first and moves the focus on later; a menu that opens before the focus leaves the window closes when it does.
    const auto minimize = [&] {
        Desktop::xdotool({QStringLiteral("windowminimize"), QString::number(settings->id)});
        return Desktop::waitUntil([&] { return windowState(settings->id) == iconicState; })
            && Desktop::waitUntilFocusLeft(settings->id);
    };
    const auto theOneWindowIsBack = [&] {
        return Desktop::waitUntil([&] {
            return windowState(settings->id) == normalState && settingsWindows(app) == QList<uint32_t> {settings->id};
        });
    };
    ASSERT_TRUE(minimize());
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings")));
    EXPECT_TRUE(theOneWindowIsBack()) << "the link";

    ASSERT_TRUE(minimize());
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    EXPECT_TRUE(theOneWindowIsBack()) << "the tray row";
}

}  // namespace MinimizedSettingsUnderMutterX11

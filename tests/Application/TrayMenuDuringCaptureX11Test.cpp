// A capture that comes from a link while the person has the tray menu open over another of our windows: our windows
// are withdrawn for the grab, the menu with them, and the menu must come back as a menu (taking the keys, its rows
// chosen with them), not vanish when the window beneath it is shown again.
#include "support/AppProcess.h"
#include "support/ClipboardImage.h"

#include <gtest/gtest.h>

namespace TrayMenuDuringCaptureX11 {

using Action = StatusMenuLayout::Action;

// The overlay is unmanaged too, but covers the screen.
bool isMenu(const X11Window& window)
{
    return window.overrideRedirect && window.parentIsRoot && !X11Windows::coversTheScreen(window);
}

TEST(TrayMenuDuringCaptureX11Test, TheOpenMenuComesBackWorkingAfterAFullScreenCaptureFromALink)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Settings")));
    ASSERT_TRUE(app.openTrayMenu());
    const QList<X11Window> before = app.windows(isMenu);
    ASSERT_EQ(before.size(), 1);

    // The copy is on the clipboard once the capture is over, and so is the withdrawal of our windows.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-fullscreen?action=copy")));
    ASSERT_TRUE(Desktop::waitUntil([] { return !ClipboardImage::read().isNull(); }, 30000)) << app.log().toStdString();

    QList<X11Window> after;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        after = app.windows(isMenu);
        return after.size() == 1 && after.first().geometry == before.first().geometry;
    })) << "the menu shows again where it stood";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the menu takes the keys again";

    // Its rows are still chosen with the keys: Quit ends the application.
    ASSERT_TRUE(AppProcess::chooseOpenMenuRow(Action::quit));
    EXPECT_TRUE(app.waitForExit()) << app.log().toStdString();
}

// The area overlay, asked for by a link while the menu is open, takes the keys from it: the menu comes back from the
// freeze's withdrawal and is closed by the overlay, never left holding the keyboard over it.
TEST(TrayMenuDuringCaptureX11Test, AnAreaCaptureFromALinkTakesTheKeysFromTheOpenMenu)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.openTrayMenu());
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://capture-area")));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); }, 15000))
        << "the area overlay shows";
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isMenu).isEmpty(); })) << "the menu goes";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the keys";
    Desktop::key(QStringLiteral("Escape"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }))
        << "Escape reached the overlay";
}

}  // namespace TrayMenuDuringCaptureX11

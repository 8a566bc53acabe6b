// Clicks on the tray icon as a person makes them: each left click opens the menu, however soon it follows the last.
#include "support/AppProcess.h"

#include <gtest/gtest.h>

namespace TrayIconClicksX11 {

using Action = StatusMenuLayout::Action;

bool isMenu(const X11Window& window)
{
    return window.overrideRedirect && window.parentIsRoot;
}

// The menu closed (a row chosen, or Escape) and the icon clicked again at once: the toolkit counts that click as the
// second of a double click, as nothing but keys came between the two, and it must still open the menu.
TEST(TrayIconClicksX11Test, AClickSoonAfterTheMenuClosedOpensItAgain)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(app.openTrayMenu());
        Desktop::key(QStringLiteral("Escape"));
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(isMenu).isEmpty(); })) << "Escape closes the menu";
    }
    ASSERT_TRUE(app.chooseTrayRow(Action::quit));
    EXPECT_TRUE(app.waitForExit()) << app.log().toStdString();
}

}  // namespace TrayIconClicksX11

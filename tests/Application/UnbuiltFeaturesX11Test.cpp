// Features a person can reach before they are built (the settings window) say so on screen.
#include "support/AppProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Action = StatusMenuLayout::Action;

const QString settingsNotice = QStringLiteral("Settings Not Available Yet");

qsizetype windowsTitled(const AppProcess& app, const QString& title)
{
    return app.windows([&](const X11Window& w) { return w.title == title; }).size();
}

// Closes the notice as a person would and waits until it is gone.
void dismiss(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> notice = app.waitForWindowTitled(title);
    ASSERT_TRUE(notice);
    Desktop::click(notice->geometry.center());  // the focus, wherever the window manager put it
    Desktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return windowsTitled(app, title) == 0; })) << title.toStdString();
}

TEST(UnbuiltFeaturesX11Test, TraySettingsShowsANoticeEachTime)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    EXPECT_TRUE(app.waitForWindowTitled(settingsNotice)) << "tray > Settings says the window is not built yet";
    dismiss(app, settingsNotice);
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    EXPECT_TRUE(app.waitForWindowTitled(settingsNotice)) << "and says it again on the next request";
    dismiss(app, settingsNotice);

    EXPECT_TRUE(app.isRunning());
}

}  // namespace

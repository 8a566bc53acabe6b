// A running application that is alive but does not answer (a long piece of work holds it; here it is stopped):
// neither a link nor a plain launch may replace it, which would lose the picture open in its editor. A link waits
// for it and is carried out by it; a plain launch leaves it be until it answers. One that ends while a link waits
// for it never had it: the launch says so.
#include "support/AppProcess.h"
#include "support/EditorWindows.h"
#include "support/OpenCallWatch.h"
#include "support/StoppedProcess.h"

#include <QDir>

#include <csignal>

#include <gtest/gtest.h>

namespace BusyInstanceX11 {

// A launch that did not wait for the stopped instance would own the session's name by now (one used to after
// about four seconds).
bool tookOver(const AppProcess& launch)
{
    return Desktop::waitUntil([&] { return launch.ownsInstanceName(); }, 8000);
}

class BusyInstanceX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        ASSERT_TRUE(EditorWindows::openInEditor(app, EditorWindows::plainPicture(QSize(400, 300))));
    }
    bool editorStillThere() const { return !app.windows(EditorWindows::isEditor).isEmpty(); }

    AppProcess app;
};

TEST_F(BusyInstanceX11Test, ALinkWaitsForTheApplicationAndIsCarriedOutByIt)
{
    StoppedProcess hold(app.pid());
    ASSERT_TRUE(hold.stopped());
    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://open-history")}));
    const bool replaced = tookOver(launcher);
    hold.resume();
    EXPECT_FALSE(replaced) << launcher.log().toStdString();

    ASSERT_TRUE(launcher.waitForExit(40000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.log().toStdString();
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(app.ownsInstanceName());
    EXPECT_TRUE(app.waitForWindowTitled(QStringLiteral("Capture History"), 15000)) << "the link is carried out";
    EXPECT_TRUE(editorStillThere());
}

TEST_F(BusyInstanceX11Test, APlainLaunchDoesNotReplaceItWhileItDoesNotAnswer)
{
    StoppedProcess hold(app.pid());
    ASSERT_TRUE(hold.stopped());
    AppProcess second(app.home());
    ASSERT_TRUE(second.launch());
    const bool replaced = tookOver(second);
    // Once it answers again, the newer launch takes over as usual; this test ends the launch before.
    second.terminate();
    hold.resume();
    EXPECT_FALSE(replaced) << second.log().toStdString();
    EXPECT_TRUE(Desktop::waitUntil([&] { return app.ownsInstanceName(); }));
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(editorStillThere());
}

TEST(InstanceEndedX11Test, ALinkWhoseInstanceEndsBeforeTakingItIsSaidNotToBeCarriedOut)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    OpenCallWatch watch;
    ASSERT_TRUE(watch.listening());

    StoppedProcess hold(app.pid());
    ASSERT_TRUE(hold.stopped());
    AppProcess launcher(app.home());
    ASSERT_TRUE(launcher.launch({QStringLiteral("vellumix://capture-fullscreen?action=save")}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return watch.calls() > 0; })) << "the link is on its way";
    // The instance ends with the link unread, as a crash or an out-of-memory kill ends it.
    ASSERT_EQ(::kill(pid_t(app.pid()), SIGKILL), 0);
    ASSERT_TRUE(app.waitForExit());

    ASSERT_TRUE(launcher.waitForExit(40000));
    const std::string said = launcher.log().toStdString();
    EXPECT_NE(launcher.exitCode(), 0) << said;
    EXPECT_NE(launcher.exitCode(), 75) << "not the busy instance's status: " << said;
    EXPECT_FALSE(launcher.log().contains(QStringLiteral("carries out the link"))) << said;
    EXPECT_TRUE(launcher.log().contains(QStringLiteral("not carried out"))) << said;
    EXPECT_TRUE(QDir(app.desktopDir()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
}

}  // namespace BusyInstanceX11

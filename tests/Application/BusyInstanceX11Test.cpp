// A running application that is alive but does not answer (a long piece of work holds it; here it is stopped):
// neither a link nor a plain launch may replace it, which would lose the picture open in its editor. A link waits
// for it and is carried out by it; a plain launch leaves it be until it answers.
#include "support/AppProcess.h"
#include "support/EditorWindows.h"

#include <csignal>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Holds the application stopped while it lives, and lets it go on at the end however the test ends.
class Stopped
{
public:
    explicit Stopped(qint64 pid) : m_pid(pid) { m_stopped = ::kill(pid_t(pid), SIGSTOP) == 0; }
    ~Stopped() { resume(); }
    bool stopped() const { return m_stopped; }
    void resume()
    {
        if (std::exchange(m_stopped, false))
            ::kill(pid_t(m_pid), SIGCONT);
    }

private:
    qint64 m_pid;
    bool m_stopped = false;
};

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
    Stopped hold(app.pid());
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
    Stopped hold(app.pid());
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

}  // namespace

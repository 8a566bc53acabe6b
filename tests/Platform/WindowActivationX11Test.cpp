// The window manager's active window through the platform backend, under openbox: read it, and ask for another.

#include "Platform/CanberraEventSound.h"
#include "Platform/PlatformBackend.h"
#include "Utilities/WaitForTask.h"
#include "support/OverlayX11Session.h"
#include "support/X11PatternWindow.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace OverlayX11Session;

TEST(WindowActivationX11Test, TheActiveWindowIsReadAndAnActivationRequestIsGranted)
{
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    X11PatternWindow::Options options;
    options.title = QStringLiteral("First");
    options.geometry = QRect(100, 100, 300, 200);
    X11PatternWindow first(options);
    ASSERT_TRUE(first.waitUntilShown());
    options.title = QStringLiteral("Second");
    options.geometry = QRect(500, 300, 300, 200);
    X11PatternWindow second(options);
    ASSERT_TRUE(second.waitUntilShown());

    // The window manager gives the newer window the focus.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(second.id())}));
    ASSERT_TRUE(waitUntil([&] { return platform->activeWindow() == quint64(second.id()); }));

    platform->requestWindowActivation(first.id());
    EXPECT_TRUE(waitUntil([&] { return platform->activeWindow() == quint64(first.id()); }));
}

TEST(WindowActivationX11Test, TheWaitForAnActivationEndsWithTheWindowManagersNotice)
{
    const std::unique_ptr<PlatformBackend> platform = PlatformBackend::create();
    X11PatternWindow::Options options;
    options.title = QStringLiteral("First");
    options.geometry = QRect(100, 100, 300, 200);
    X11PatternWindow first(options);
    ASSERT_TRUE(first.waitUntilShown());
    options.title = QStringLiteral("Second");
    options.geometry = QRect(500, 300, 300, 200);
    X11PatternWindow second(options);
    ASSERT_TRUE(second.waitUntilShown());
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(second.id())}));
    ASSERT_TRUE(waitUntil([&] { return platform->activeWindow() == quint64(second.id()); }));

    // A bound far beyond the test's own: the wait ends because the window manager said so, not because of it.
    constexpr std::chrono::minutes bound {30};
    const QDeadlineTimer deadline(bound);
    platform->requestWindowActivation(first.id());
    waitForTask(platform->activeWindowChange(bound));
    EXPECT_FALSE(deadline.hasExpired());
    EXPECT_TRUE(waitUntil([&] { return platform->activeWindow() == quint64(first.id()); }));
}

TEST(EventSoundTest, WithoutASoundServerPlayingAnswersFalseQuietly)
{
    qunsetenv("PULSE_SERVER");  // and the test's runtime folder holds no server socket
    CanberraEventSound sound(QStringLiteral("screen-capture"));
    sound.prepare();
    EXPECT_FALSE(sound.play());
    EXPECT_FALSE(sound.play());
}

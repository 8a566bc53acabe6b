#include "Capture/DesktopAnswerWait.h"

#include "Utilities/L10n.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The notice comes only once a wait has lasted its moment, stays while any wait goes on, and goes the moment none
// does. The moment here is 0 ms: it is over at the event loop's next turn.
TEST(DesktopAnswerWaitTest, TheNoticeComesAfterItsMomentAndGoesWithTheLastWait)
{
    DesktopAnswerWait wait(0ms);
    QSignalSpy changes(&wait, &DesktopAnswerWait::noticeShownChanged);

    // Answered before the event loop ran again: nothing shows, nor later.
    std::optional<DesktopAnswerWait::Scope> quick(wait.waiting());
    EXPECT_TRUE(wait.isWaiting());
    quick.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(wait.noticeShown());
    EXPECT_EQ(changes.count(), 0);

    // Two captures waiting at once: shown once, kept until the second answer.
    std::optional<DesktopAnswerWait::Scope> first(wait.waiting());
    std::optional<DesktopAnswerWait::Scope> second(wait.waiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait.noticeShown(); }));
    first.reset();
    EXPECT_TRUE(wait.noticeShown());
    second.reset();
    EXPECT_FALSE(wait.noticeShown());
    EXPECT_FALSE(wait.isWaiting());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toBool(), true);
    EXPECT_EQ(changes[1][0].toBool(), false);

    // A moved scope ends its wait once, where it ends up.
    DesktopAnswerWait::Scope moved = wait.waiting();
    DesktopAnswerWait::Scope target;
    target = std::move(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wait.noticeShown(); }));
    { const DesktopAnswerWait::Scope gone = std::move(moved); }
    EXPECT_TRUE(wait.noticeShown());
    target = DesktopAnswerWait::Scope();
    EXPECT_FALSE(wait.noticeShown());
}

TEST(DesktopAnswerWaitTest, AWaitThatOutlivesTheModelEndsHarmlessly)
{
    auto wait = std::make_unique<DesktopAnswerWait>(0ms);
    std::optional<DesktopAnswerWait::Scope> scope(wait->waiting());
    wait.reset();
    scope.reset();
    SUCCEED();
}

TEST(DesktopAnswerWaitTest, TheNoticeIsInThePersonsLanguage)
{
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("zh-CN")});
    EXPECT_EQ(DesktopAnswerWait::message(), QStringLiteral("正在等待桌面允许录制…"));
    L10n::overridePreferredLanguagesForTesting({QStringLiteral("en-US")});
    EXPECT_EQ(DesktopAnswerWait::message(), QStringLiteral("Waiting for the desktop to allow the recording…"));
}

}  // namespace

#include "UI/ApplicationQuit.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = ApplicationQuit::Kind;
using Proceed = std::function<void(bool)>;

// Runs the application's loop until something ends it, or `limitMs` passes; true when it ended before.
bool loopEndsByItself(const std::function<void()>& start, int limitMs = 10000)
{
    bool limitReached = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        limitReached = true;
        QCoreApplication::exit(0);
    });
    limit.start(limitMs);
    QTimer::singleShot(0, start);
    QCoreApplication::exec();
    return !limitReached;
}

TEST(ApplicationQuitTest, StepsRunInTurnAndAnAskedQuitCanBeCancelled)
{
    ApplicationQuit quit;
    QStringList ran;
    bool firstAgrees = false;
    int cancellations = 0;
    QObject::connect(&quit, &ApplicationQuit::cancelled, [&] { ++cancellations; });
    quit.addStep([&](Kind kind, Proceed proceed) {
        ran << QStringLiteral("first %1").arg(kind == Kind::asked ? "asked" : "unattended");
        proceed(firstAgrees);
    });
    quit.addStep([&](Kind, Proceed proceed) {
        ran << QStringLiteral("second");
        proceed(true);
    });

    // Cancelled by the first step: the second never runs and the application goes on (the test ends the loop
    // once it hears of the cancel).
    const QMetaObject::Connection endOnCancel =
        QObject::connect(&quit, &ApplicationQuit::cancelled, [] { QCoreApplication::exit(0); });
    EXPECT_TRUE(loopEndsByItself([&] { quit.request(Kind::asked); }));
    QObject::disconnect(endOnCancel);
    EXPECT_EQ(ran, QStringList {"first asked"});
    EXPECT_EQ(cancellations, 1);
    EXPECT_FALSE(quit.isUnderway());

    // Asked again and agreed to: every step, then the loop ends.
    ran.clear();
    firstAgrees = true;
    EXPECT_TRUE(loopEndsByItself([&] { quit.request(Kind::asked); }));
    EXPECT_EQ(ran, (QStringList {"first asked", "second"}));
    EXPECT_EQ(cancellations, 1);
}

TEST(ApplicationQuitTest, AnUnattendedQuitEndsWithinItsBoundAndOvertakesAQuestion)
{
    ApplicationQuit quit(nullptr, std::chrono::milliseconds(200));
    QList<Kind> kinds;
    Proceed waitingAnswer;
    quit.addStep([&](Kind kind, Proceed proceed) {
        kinds << kind;
        if (kind == Kind::asked) {
            // The person has not answered yet when the session ends; a later person's Quit changes nothing.
            waitingAnswer = proceed;
            QTimer::singleShot(0, &quit, [&quit] {
                quit.request(Kind::unattended);
                quit.request(Kind::asked);
            });
        }
        // Unattended: the step's work never finishes.
    });
    bool secondRan = false;
    quit.addStep([&](Kind, Proceed proceed) {
        secondRan = true;
        proceed(true);
    });

    // A question waits; the session ends meanwhile: the steps run again unattended and the bound ends the loop.
    EXPECT_TRUE(loopEndsByItself([&] { quit.request(Kind::asked); }));
    EXPECT_EQ(kinds, (QList<Kind> {Kind::asked, Kind::unattended}));
    EXPECT_FALSE(secondRan);
    ASSERT_TRUE(waitingAnswer);
    // The answer that comes too late neither cancels nor restarts anything.
    int cancellations = 0;
    QObject::connect(&quit, &ApplicationQuit::cancelled, [&] { ++cancellations; });
    waitingAnswer(false);
    EXPECT_EQ(cancellations, 0);
}

}  // namespace

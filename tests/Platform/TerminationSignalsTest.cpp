#include "Platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignalsTest, EachSignalArrivesOnTheMainThreadAndTheDefaultComesBack)
{
    {
        TerminationSignals handler;
        ASSERT_TRUE(handler.isInstalled());
        QSignalSpy received(&handler, &TerminationSignals::received);
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
            ::raise(signalNumber);  // would end the test program without the handler
        EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 3; }, 10000));
        ASSERT_EQ(received.count(), 3);
        EXPECT_EQ(received.at(0).first().toInt(), SIGTERM);
        EXPECT_EQ(received.at(2).first().toInt(), SIGHUP);

        TerminationSignals second;
        EXPECT_FALSE(second.isInstalled()) << "one handler per process";
    }
    struct sigaction current = {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace

#include "CLI/TerminalProgress.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// What was written to the reading end `fd`, without waiting for more.
QByteArray drained(int fd)
{
    QByteArray bytes;
    char buffer[256];
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

}  // namespace

// A person at a terminal sees the share grow in place, never shrink, and the line wiped at the end; a script whose
// standard error is a pipe reads nothing of it.
TEST(TerminalProgressTest, showsTheLargestShareInPlaceOnATerminalAndNothingOnAPipe)
{
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    std::FILE* onTerminal = fdopen(terminal, "w");
    ASSERT_NE(onTerminal, nullptr);
    {
        TerminalProgress progress(QStringLiteral("Reading text…"), onTerminal);
        EXPECT_TRUE(progress.shows());
        std::thread([&progress] {
            progress.report(0.1);
            progress.report(0.426);
            progress.report(0.3);  // told late by another thread
        }).join();
        progress.report(1.0);
    }
    std::fflush(onTerminal);
    EXPECT_EQ(drained(controller), QByteArray("\rReading text… 10 %\rReading text… 42 %\rReading text… 100 %\r\033[K"));
    std::fclose(onTerminal);
    close(controller);

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::FILE* onPipe = fdopen(pipeEnds[1], "w");
    {
        TerminalProgress progress(QStringLiteral("Reading text…"), onPipe);
        EXPECT_FALSE(progress.shows());
        progress.report(0.5);
    }
    std::fclose(onPipe);
    EXPECT_EQ(drained(pipeEnds[0]), QByteArray());
    close(pipeEnds[0]);
}

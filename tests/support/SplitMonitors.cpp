/*
 * Adds and removes two RandR monitors by running xrandr.
 */
#include "support/SplitMonitors.h"

#include "support/ProcessRunner.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

void xrandr(const QStringList& arguments)
{
    const ProcessResult result = ProcessRunner::run(QStringLiteral("xrandr"), arguments);
    // A failed assertion returns from this helper only, so the caller's second xrandr command
    // still runs.
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
}

}  // namespace

namespace SplitMonitors {

void split()
{
    // Each size is pixels/millimetres, followed by the position. L takes the output `screen`; R is
    // given none.
    xrandr({"--setmonitor", "L", "960/254x1080/286+0+0", "screen"});
    xrandr({"--setmonitor", "R", "960/254x1080/286+960+0", "none"});
}

void join()
{
    xrandr({"--delmonitor", "L"});
    xrandr({"--delmonitor", "R"});
}

}  // namespace SplitMonitors

#!/usr/bin/env bash
# The pace a scrolling capture keeps on a busy machine, in lines of text per second: `less` over 1,500 lines in
# xterm (five lines a wheel click), every core kept busy by a shell loop, scrolled once by the panel's Auto Scroll
# (the application, through the tray) and once by `capture-scrolling` (the command line), over two pages: lines
# that differ in length and wording ("varied"), and log lines that look alike, the same sentence with other numbers
# in it ("lookAlike"). The numbers come from the real-application tests of that case
# (ScrollingTerminalUnderLoadX11Test), which also check that each picture reached the end of what the terminal
# shows; the time runs from pressing Auto Scroll (or starting the command) to the end, so it includes the last idle
# stretch of the command line (--idle-seconds, 3 s).
# Usage: bench/scripts/scrolling-pace.sh [build-dir] [rounds]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
rounds=${2:-3}
test=$(find "$build" -name ApplicationX11Tests -type f -perm -u+x | head -n 1)
[ -n "$test" ] || { echo "build it first: cmake --build $build --target vellumix ApplicationX11Tests" >&2; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for round in $(seq 1 "$rounds"); do
  VX_SCROLLING_PACE_OUT=$out "$here/tests/support/run-in-x-session.sh" "$test" \
    --gtest_filter='*ScrollingTerminalUnderLoadX11Test.*' >/dev/null 2>&1 || echo "round $round: a test failed" >&2
done
echo "load now: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
sort "$out"

#!/usr/bin/env bash
# Runs the whole test suite. Headless tests need no display; each X11 test starts a private X session
# (tests/support/run-in-x-session.sh), so a developer's own display is never used.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-build}
# The tests wait on other processes (an X server, a window manager, the application under test) and on the pace of
# what they drive (a page scrolled a few lines at a time, a recording's seconds) for much of their time: half as many
# tests again as processors, and two more. Two processors running three stood idle a fifth of the run; four, a
# seventh (10 min 25 s); five, a sixteenth (9 min 24 s, the slowest test 40 s); six, a thirty-fifth (9 min 7 s, but
# the slowest test took 48 s of its 60). Eight running sixteen were no faster than thirteen, and each test took half as
# long again.
jobs=$(($(nproc) * 3 / 2 + 2))
# ctest starts the longest tests first when it knows how long each took: a build folder that has not run the tests
# yet starts from the times of a whole run kept in tests/test-costs.txt (ctest's own CTestCostData.txt of a full run,
# copied there when tests come or go or their times change much), so that no long test starts last.
costs="$build_dir/Testing/Temporary/CTestCostData.txt"
if [ ! -e "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$here/../tests/test-costs.txt" "$costs"
fi
# A session bus for headless tests that talk D-Bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
fi
exec ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Runs the settings window benchmark in a private X session (Xvfb, openbox, D-Bus), five times, so that the cold
# open (once per process) is measured five times too.
# Usage: bench/scripts/settings-window-bench.sh [build-dir] [benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift || true
for run in 1 2 3 4 5; do
  QT_QPA_PLATFORM=xcb "$here/tests/support/run-in-x-session.sh" "$build/bench/SettingsWindowBench" "$@"
done

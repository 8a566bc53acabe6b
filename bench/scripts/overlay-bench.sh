#!/usr/bin/env bash
# Runs the selection overlay benchmark in a private 3840 x 2160 X session (Xvfb, openbox, D-Bus).
# Usage: bench/scripts/overlay-bench.sh [build-dir] [benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
VX_XVFB_SCREEN=3840x2160x24 exec "$here/tests/support/run-in-x-session.sh" "$build/bench/OverlayStartupBench" "$@"

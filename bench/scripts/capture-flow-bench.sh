#!/usr/bin/env bash
# Runs the capture flow benchmark (Return on the area overlay -> image on the clipboard) in a private
# 2560 x 1440 X session with settings, history and runtime folders of its own.
# Usage: bench/scripts/capture-flow-bench.sh [build-dir] [benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
shift || true
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for variable in XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME; do
  mkdir -m 700 -p "$home/$variable"
  export "$variable=$home/$variable"
done
VX_XVFB_SCREEN=2560x1440x24 "$here/tests/support/run-in-x-session.sh" "$build/bench/CaptureFlowClipboardBench" "$@"

#!/usr/bin/env bash
# Runs the capture flow benchmark (Return in the screenshot tool -> image on the clipboard) in a private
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
export VELLUMIX_SCREENCAPTURE="$build/bin/vellumix-screencapture"
# The screenshot tool hands its image over through a file in the session's runtime folder, which on a desktop is
# memory (/run/user/UID is a tmpfs). The X session script makes its own folder on disk: give the benchmark one in
# /dev/shm instead, where there is one, so that the figure is not the disk's.
runtime_env=()
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  runtime=$(mktemp -d -p /dev/shm)
  trap 'rm -rf "$home" "$runtime"' EXIT
  runtime_env=(env XDG_RUNTIME_DIR="$runtime")
fi
VX_XVFB_SCREEN=2560x1440x24 "$here/tests/support/run-in-x-session.sh" "${runtime_env[@]}" "$build/bench/CaptureFlowClipboardBench" "$@"

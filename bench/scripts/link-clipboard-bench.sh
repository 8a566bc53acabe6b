#!/usr/bin/env bash
# Runs the link benchmark (`vellumix 'vellumix://capture-fullscreen?action=copy'` launched beside the running
# application -> the screenshot owned on the clipboard) in a private 1920 x 1080 X session with a session bus.
# Usage: bench/scripts/link-clipboard-bench.sh [build-dir] [benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
shift || true
export VELLUMIX="$build/bin/vellumix"
"$here/tests/support/run-in-x-session.sh" "$build/bench/LinkClipboardBench" "$@"

#!/usr/bin/env bash
# Runs the whole test suite. Headless tests need no display; each X11 test starts a private X session
# (tests/support/run-in-x-session.sh), so a developer's own display is never used.
set -euo pipefail
build_dir=${1:-build}
jobs=$(nproc)
# A session bus for headless tests that talk D-Bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
fi
exec ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

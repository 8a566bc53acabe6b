#!/usr/bin/env bash
# Used by run-in-wayland-session-test.sh:
#   sessions-on-a-fresh-machine.sh <session script> <build folder>
# On a fresh machine the user the session script runs sway as does not exist yet, and the first tests start their
# sessions at once: each must find it or add it, none fail because another added it first. As root only (others
# never add a user).
set -uo pipefail
session=${1:?usage: sessions-on-a-fresh-machine.sh <session script> <build folder>}
build=${2:?usage: sessions-on-a-fresh-machine.sh <session script> <build folder>}
reaper="$build/tests/vx-session-reaper"
relay="$build/tests/vx-screenshot-relay"
[ "$(id -u)" -eq 0 ] || { echo "not root: no user to add"; exit 0; }
user="vx-fresh-$$"
log=$(mktemp)
trap 'userdel "$user" >/dev/null 2>&1; rm -f "$log"' EXIT
pids=()
for _ in 1 2 3 4 5 6 7 8; do
  VX_WAYLAND_USER="$user" VX_SCREENSHOT_RELAY="$relay" "$reaper" "$session" true >/dev/null 2>>"$log" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
if [ "$failed" -ne 0 ]; then
  echo "FAIL: $failed of 8 sessions started at once for a new user failed:"
  cat "$log"
  exit 1
fi
echo "ok: 8 sessions started at once for a new user"

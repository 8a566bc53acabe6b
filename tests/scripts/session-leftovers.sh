#!/usr/bin/env bash
# Shared by the run-in-*-session-test.sh scripts:
#   session-leftovers.sh <session script> <build folder>
# Runs a session under vx-session-reaper whose command leaves two processes behind: a daemon that left the
# session's process group, and a service the session bus activated (as an accessibility registry once outlived a
# session and held ctest's output pipe). Checks that the session ends with its command's status and that neither
# process is left afterwards.
set -uo pipefail
session=${1:?usage: session-leftovers.sh <session script> <build folder>}
build=${2:?usage: session-leftovers.sh <session script> <build folder>}
reaper="$build/tests/vx-session-reaper"
[ -x "$reaper" ] || { echo "FAIL: $reaper is not built"; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
strays() { cat "$work"/*.pid 2>/dev/null; }
cleanup() {
  # Whatever a failed run left is ended here, by the pids it wrote.
  for pid in $(strays); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/share/dbus-1/services"
cat >"$work/stray-service.sh" <<SERVICE
#!/bin/sh
echo \$\$ >"$work/activated.pid"
exec sleep 600
SERVICE
cat >"$work/share/dbus-1/services/app.vellumix.StrayTest.service" <<SERVICE
[D-BUS Service]
Name=app.vellumix.StrayTest
Exec=$work/stray-service.sh
SERVICE
cat >"$work/inside.sh" <<INSIDE
#!/bin/sh
setsid sh -c 'echo \$\$ >"$work/daemon.pid"; exec sleep 600' </dev/null >/dev/null 2>&1 &
dbus-send --session --type=method_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.StartServiceByName string:app.vellumix.StrayTest uint32:0
for _ in \$(seq 1 400); do
  [ -s "$work/daemon.pid" ] && [ -s "$work/activated.pid" ] && exit 7
  sleep 0.05
done
echo "the stray processes did not start" >&2
exit 1
INSIDE
chmod 755 "$work/stray-service.sh" "$work/inside.sh"

# The session's output goes to a file: a stray left holding it must not hold this test's own.
XDG_DATA_DIRS="$work/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" "$reaper" "$session" "$work/inside.sh" \
  >"$work/session.log" 2>&1 </dev/null
status=$?

failures=0
if [ "$status" -ne 7 ]; then
  echo "FAIL: the session ended with $status instead of its command's 7"
  cat "$work/session.log"
  failures=$((failures + 1))
fi
for name in daemon activated; do
  pid=$(cat "$work/$name.pid" 2>/dev/null)
  if [ -z "$pid" ]; then
    echo "FAIL: the $name process never started"
    failures=$((failures + 1))
  elif [ -e "/proc/$pid" ] && grep -q sleep "/proc/$pid/cmdline" 2>/dev/null; then
    echo "FAIL: the $name process ($pid) outlived the session"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "no process outlived the session"
exit "$failures"

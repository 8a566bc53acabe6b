#!/usr/bin/env bash
# Shared by the run-in-*-session-test.sh scripts:
#   session-leftovers.sh <session script> <build folder>
# Runs a session under vx-session-reaper whose command leaves two processes behind: a daemon that left the
# session's process group, and a service the session bus activated (as an accessibility registry once outlived a
# session and held ctest's output pipe). Its command also mounts a file system at the session's runtime/doc, as a
# document portal the bus started does (where it may: as root). Checks that the session ends with its command's
# status, that neither process is left afterwards, and that nothing is left in the temporary folder (TMPDIR) the
# session ran with: no folder, no socket, no mount.
set -uo pipefail
session=${1:?usage: session-leftovers.sh <session script> <build folder>}
build=${2:?usage: session-leftovers.sh <session script> <build folder>}
reaper="$build/tests/vx-session-reaper"
[ -x "$reaper" ] || { echo "FAIL: $reaper is not built"; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
strays() { cat "$work"/*.pid 2>/dev/null; }
mounts_below() { awk -v below="$1/" 'index($2, below) == 1 { print $2 }' /proc/self/mounts | sort -r; }
cleanup() {
  # Whatever a failed run left is ended here, by the pids it wrote, and unmounted.
  for pid in $(strays); do kill -KILL "$pid" 2>/dev/null; done
  for point in $(mounts_below "$work"); do umount -l "$point" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/share/dbus-1/services" "$work/tmp"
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
if [ "\$(id -u)" -eq 0 ] && mkdir -p "\$XDG_RUNTIME_DIR/doc"; then
  mount -t tmpfs vx-doc "\$XDG_RUNTIME_DIR/doc" 2>/dev/null && echo "\$XDG_RUNTIME_DIR/doc" >"$work/doc-mount"
fi
for _ in \$(seq 1 400); do
  [ -s "$work/daemon.pid" ] && [ -s "$work/activated.pid" ] && exit 7
  sleep 0.05
done
echo "the stray processes did not start" >&2
exit 1
INSIDE
chmod 755 "$work/stray-service.sh" "$work/inside.sh"

# The session's output goes to a file: a stray left holding it must not hold this test's own.
TMPDIR="$work/tmp" XDG_DATA_DIRS="$work/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
  VX_SCREENSHOT_RELAY="$build/tests/vx-screenshot-relay" "$reaper" "$session" "$work/inside.sh" \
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
left=$(find "$work/tmp" -mindepth 1 -maxdepth 3 2>/dev/null)
if [ -n "$left" ]; then
  echo "FAIL: the session left in its temporary folder:"
  echo "$left"
  failures=$((failures + 1))
fi
mounted=$(mounts_below "$work/tmp")
if [ -n "$mounted" ]; then
  echo "FAIL: mounted still: $mounted"
  failures=$((failures + 1))
fi
[ -s "$work/doc-mount" ] || echo "(no file system was mounted at runtime/doc: mounting needs root)"
[ "$failures" -eq 0 ] && echo "nothing outlived the session"
exit "$failures"

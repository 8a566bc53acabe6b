#!/usr/bin/env bash
# Used by run-in-wayland-session-test.sh:
#   screenshots-side-by-side.sh <session script> <build folder>
# Sessions side by side each get their own screen in every screenshot the portal takes, though the wlroots backend
# writes every one to the same file (/tmp/out.png): three sessions, each with a screen of its own size, capture the
# full screen ten times each, all at the same time, and every picture must have the size of its own session's
# screen. As root, the sessions run as the unprivileged user the session script runs sway as (VX_WAYLAND_USER):
# the way most people run the tests, which a run as root would otherwise never take.
set -uo pipefail
session=${1:?usage: screenshots-side-by-side.sh <session script> <build folder>}
build=${2:?usage: screenshots-side-by-side.sh <session script> <build folder>}
# Absolute, since each session runs in a folder of its own.
session=$(realpath "$session")
build=$(realpath "$build")
. "$(dirname "$session")/wayland-session-user.sh"
reaper="$build/tests/vx-session-reaper"
relay="$build/tests/vx-screenshot-relay"
vellumix="$build/bin/vellumix"
for program in "$reaper" "$relay" "$vellumix"; do
  [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
screens=(640x480 800x600 1024x768)
for i in "${!screens[@]}"; do mkdir "$work/$i"; done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=${VX_WAYLAND_USER:-vellumix-wayland}
  ensure_wayland_user "$user" || exit 1
  chown -R "$user" "$work"
  as_user=(runuser -u "$user" --)
fi

# captures.sh <vellumix> <width> <height>: ten full-screen captures into the current folder, and in its file
# "wrong" a line for each that is not of that size.
cat >"$work/captures.sh" <<'CAPTURES'
#!/bin/sh
for capture in 1 2 3 4 5 6 7 8 9 10; do
  answer=$("$1" capture-full --out "$PWD/$capture.png" 2>&1)
  case "$answer" in
    *"\"height\":$3,"*"\"width\":$2}"*) ;;
    *) echo "capture $capture of a ${2}x$3 screen: $answer" >>wrong ;;
  esac
done
CAPTURES
chmod 755 "$work/captures.sh"

for i in "${!screens[@]}"; do
  screen=${screens[$i]}
  (cd "$work/$i" && "${as_user[@]}" env HOME="$work/$i" VX_WAYLAND_SCREEN="$screen" \
    VX_SCREENSHOT_RELAY="$relay" "$reaper" "$session" "$work/captures.sh" "$vellumix" "${screen%x*}" "${screen#*x}" \
    >"$work/$i.log" 2>&1 </dev/null; echo $? >"$work/$i.status") &
done
wait

failures=0
for i in "${!screens[@]}"; do
  status=$(cat "$work/$i.status")
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the session with a ${screens[$i]} screen ended with status $status:"
    tail -n 20 "$work/$i.log"
    failures=$((failures + 1))
  elif [ -s "$work/$i/wrong" ]; then
    echo "FAIL: pictures that are not of the session's own screen:"
    cat "$work/$i/wrong"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every session captured its own screen"
exit "$failures"

#!/usr/bin/env bash
# Times how long the recording control panel takes to show after Return commits the recording area, in the real
# application in a private X session: (a) the first recording after launch, (b) a later one, (c) one whose area
# holds the previous recording's thumbnail (which has to step aside first). Each round launches the application
# anew and records three times (Ctrl+Alt+R, a drag, Return, Stop). Times are taken from the X server's own
# reports: xev on the root window stamps every window mapped, and the panel's mapping is looked up afterwards.
# Usage: bench/scripts/recording-start-to-panel.sh [build-dir] [rounds]
# VX_APP_LOG=FILE keeps the application's log; VX_APP_PREFIX runs it under a profiler (e.g. "perf record -g --").
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
rounds=${2:-3}

if [ "${VX_INSIDE_X_SESSION:-}" != 1 ]; then
  for tool in xdotool xev xwininfo perl stdbuf; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
  done
  [ -x "$build/bin/vellumix" ] || { echo "build it first: cmake --build $build --target vellumix" >&2; exit 1; }
  VX_INSIDE_X_SESSION=1 exec "$here/tests/support/run-in-x-session.sh" "$0" "$build" "$rounds"
fi

work=$(mktemp -d)
appPid=""
xevPid=""
cleanup() {
  [ -n "$appPid" ] && kill "$appPid" 2>/dev/null
  [ -n "$xevPid" ] && kill "$xevPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Every window mapped on the root, with the wall-clock time the report came in (seconds, as $EPOCHREALTIME).
stdbuf -oL xev -root -event substructure 2>/dev/null |
  perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%.4f %s\n", time, $1 if /^\s*event 0x[0-9a-f]+, window (0x[0-9a-f]+), override/' \
    >"$work/maps" &
xevPid=$!

now() { echo "$EPOCHREALTIME"; }

# Waits (at most $2 seconds) until a window mapped after time $1 is viewable and satisfies the size test
# "$3 WIDTH HEIGHT X Y"; prints "TIME ID X Y WIDTH HEIGHT" of its mapping.
waitForMapped() {
  local since=$1 limit=$2 test=$3 deadline
  deadline=$(perl -e "print $EPOCHREALTIME + $limit")
  while perl -e "exit !($EPOCHREALTIME < $deadline)"; do
    while read -r time id; do
      perl -e "exit !($time >= $since)" || continue
      local info w h x y
      info=$(xwininfo -id "$id" 2>/dev/null) || continue
      grep -q 'Map State: IsViewable' <<<"$info" || continue
      w=$(awk '/^  Width:/ { print $2 }' <<<"$info"); h=$(awk '/^  Height:/ { print $2 }' <<<"$info")
      x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info"); y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
      if $test "$w" "$h" "$x" "$y"; then
        echo "$time $id $x $y $w $h"
        return 0
      fi
    done <"$work/maps"
    sleep 0.05
  done
  return 1
}

isOverlay() { [ "$1" -ge 1920 ] && [ "$2" -ge 1080 ]; }
isPanel() { [ "$2" -eq 68 ] && { [ "$1" -eq 333 ] || [ "$1" -eq 334 ]; }; }
isThumbnail() { [ "$1" -eq 220 ] && [ "$2" -eq 165 ] && [ "$3" -gt 1400 ]; }

# Opens the area overlay with the shortcut (again, should the first press come before the key is taken).
openOverlay() {
  local since
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    since=$(now)
    xdotool key ctrl+alt+r
    waitForMapped "$since" 3 isOverlay >/dev/null && return 0
  done
  return 1
}

# Drags out the area from ($1,$2) to ($3,$4), presses Return, and prints the seconds until the panel was mapped
# (and leaves the panel's line in $work/panel).
recordArea() {
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 ))
  xdotool mousemove "$3" "$4" mouseup 1
  sleep 0.3  # the toolbar settles under the area, as a person looks before pressing Return
  local pressed
  pressed=$(now)
  xdotool key Return
  waitForMapped "$pressed" 30 isPanel >"$work/panel" || { echo "no panel" >&2; return 1; }
  read -r mapped _ <"$work/panel"
  perl -e "printf '%.3f', $mapped - $pressed"
}

# Clicks the panel's Stop (its last button) and waits for the recording's thumbnail.
stopRecording() {
  local x y w h since
  read -r _ _ x y w h <"$work/panel"
  since=$(now)
  xdotool mousemove $(( x + w - 40 )) $(( y + h / 2 )) click 1
  waitForMapped "$since" 30 isThumbnail >/dev/null || { echo "no thumbnail after Stop" >&2; return 1; }
}

home="$work/home"
folder="$home/config/app.vellumix.Vellumix"
mkdir -p "$folder" "$home/data" "$home/cache" "$home/Desktop" "$home/Pictures"
printf '{ "onboardingCompletedV1": true, "recordVideo": "Ctrl+Alt+R" }\n' >"$folder/defaults.json"

echo "== Return to the recording panel mapped, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    ${VX_APP_PREFIX:-} "$build/bin/vellumix" >/dev/null 2>>"${VX_APP_LOG:-$work/app.log}" &
  appPid=$!
  openOverlay || { echo "the overlay did not open" >&2; cat "$work/app.log" >&2; exit 1; }
  first=$(recordArea 401 301 1041 662)
  stopRecording
  openOverlay
  later=$(recordArea 401 301 1041 662)
  stopRecording
  # The thumbnail lies in the bottom right corner: this area holds it.
  openOverlay
  overThumbnail=$(recordArea 1100 600 1910 1070)
  stopRecording
  printf 'round %d: first after launch %s s, later %s s, over the last thumbnail %s s (load %s)\n' "$round" \
    "$first" "$later" "$overThumbnail" "$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$work/summary"
  kill "$appPid"
  wait "$appPid" 2>/dev/null || true
  appPid=""
done
# Medians over the rounds.
awk '{ a[NR] = $6; b[NR] = $9; c[NR] = $15 }
  function median(v, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  END { printf "median of %d rounds: first %.3f s, later %.3f s, over the thumbnail %.3f s\n", NR, median(a, NR), median(b, NR), median(c, NR) }' \
  "$work/summary"

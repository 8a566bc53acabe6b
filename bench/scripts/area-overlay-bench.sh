#!/usr/bin/env bash
# The area overlay of the running application from Shift+Print to the screen, first showing after the start
# and later ones (bench/AppAreaOverlayBench.cpp), for one or more builds run in turn, in a private 1920 x 1080
# X session showing a desktop-like picture.
#
#   bench/scripts/area-overlay-bench.sh [rounds] [seconds idle] <vellumix> [<another vellumix> ...]
#
# VX_BENCH_WINDOWS_UP=1: two thumbnails and the Settings window are up when the key is pressed.
# VX_BENCH_LOAD=<n>: the rounds run once on a quiet machine, then again beside <n> busy processes (the load a
# machine that builds software has).
#
# Build the bench first: cmake --build build --target AppAreaOverlayBench
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${VX_AREA_OVERLAY_INSIDE:-}" ]; then
  VX_AREA_OVERLAY_INSIDE=1 exec "$here/tests/support/run-in-x-session.sh" "$0" "$@"
fi
rounds=${1:-7}
idle=${2:-4}
shift 2
programs=()
for program in "$@"; do programs+=("$(readlink -f "$program")"); done
picture=$(mktemp --suffix=.png)
busy=()
stop_load() { for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done; busy=(); }
trap 'stop_load; rm -f "$picture"; [ -n "${viewer:-}" ] && kill "$viewer" 2>/dev/null' EXIT
convert -size 1920x1080 plasma:steelblue-khaki -seed 7 "$picture"
display -window root "$picture" &
viewer=$!
sleep 1
bench="${VX_BENCH_BUILD:-$here/build}/bench/AppAreaOverlayBench"
if [ -z "${VX_BENCH_LOAD:-}" ]; then
  "$bench" "$rounds" "$idle" "${programs[@]}"
  exit 0
fi
echo "quiet:"
"$bench" "$rounds" "$idle" "${programs[@]}"
for _ in $(seq "$VX_BENCH_LOAD"); do
  sh -c 'while :; do :; done' &
  busy+=("$!")
done
echo "beside $VX_BENCH_LOAD busy processes:"
"$bench" "$rounds" "$idle" "${programs[@]}"
stop_load

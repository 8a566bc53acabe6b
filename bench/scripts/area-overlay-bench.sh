#!/usr/bin/env bash
# The area overlay of the running application from Shift+Print to the screen, first showing after the start
# and later ones (bench/AppAreaOverlayBench.cpp), for one or more builds run in turn, in a private 1920 x 1080
# X session showing a desktop-like picture.
#
#   bench/scripts/area-overlay-bench.sh [rounds] [seconds idle] <vellumix> [<another vellumix> ...]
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
trap 'rm -f "$picture"; [ -n "${viewer:-}" ] && kill "$viewer" 2>/dev/null' EXIT
convert -size 1920x1080 plasma:steelblue-khaki -seed 7 "$picture"
display -window root "$picture" &
viewer=$!
sleep 1
"${VX_BENCH_BUILD:-$here/build}/bench/AppAreaOverlayBench" "$rounds" "$idle" "${programs[@]}"

#!/usr/bin/env bash
# Records a 1920 x 1080 region at 30 fps on two cores while the screen changes every frame: first through our
# recording pipeline (RecordingPipelineBench), then with ffmpeg's own screen grabber and libx264 at the same
# preset, in the same private X session. Prints the frames each dropped and the CPU time each spent.
# Usage: bench/scripts/recording-vs-ffmpeg.sh [build-dir] [seconds]
# The recorders run on cores $VX_BENCH_CORES (default 0,1), the moving picture on $VX_PAINTER_CORES (2,3).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
seconds=${2:-30}
cores=${VX_BENCH_CORES:-0,1}
painter=${VX_PAINTER_CORES:-2,3}
preset=veryfast  # the preset of our movie encoder

if [ "${VX_INSIDE_X_SESSION:-}" != 1 ]; then
  for tool in ffmpeg ffplay taskset; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
  done
  [ -x "$build/bench/RecordingPipelineBench" ] || { echo "build it first: cmake --build $build --target RecordingPipelineBench" >&2; exit 1; }
  VX_INSIDE_X_SESSION=1 VX_XVFB_SCREEN=1920x1080x24 exec "$here/tests/support/run-in-x-session.sh" "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
painterPid=""
cleanup() {
  [ -n "$painterPid" ] && kill "$painterPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A picture that moves every frame, over the whole screen.
taskset -c "$painter" ffplay -loglevel quiet -f lavfi -i "testsrc2=size=1920x1080:rate=30" -noborder -left 0 -top 0 \
  -x 1920 -y 1080 -an >/dev/null 2>&1 &
painterPid=$!
sleep 3

echo "== Vellumix: ${seconds} s of 1920x1080 at 30 fps on cores $cores (libx264 $preset)"
VX_RECORDING_SECONDS=$seconds taskset -c "$cores" "$build/bench/RecordingPipelineBench" --benchmark_counters_tabular=true

echo "== ffmpeg -f x11grab, libx264 -preset $preset, same cores"
TIMEFORMAT='cpu seconds: user %U system %S, wall %R'
time taskset -c "$cores" ffmpeg -nostdin -loglevel error -progress "$work/progress" -f x11grab -framerate 30 \
  -video_size 1920x1080 -i "$DISPLAY" -t "$seconds" -c:v libx264 -preset "$preset" -y "$work/ffmpeg.mov"
grep -E '^(frame|drop_frames|dup_frames)=' "$work/progress" | tail -n 3

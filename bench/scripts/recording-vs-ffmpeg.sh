#!/usr/bin/env bash
# Records a 1920 x 1080 screen that changes every frame at 30 fps on two cores, in one private X session: first
# through our recording engine (RecordingPipelineBench: display stream, coordinator and movie writer, with memory
# set up as the application sets it up), then with ffmpeg's own screen grabber and libx264 at our encoder's preset.
# Each movie's frames are counted with ffprobe and each recorder's CPU time (user + system) is taken with
# /usr/bin/time; printed are the share of the frames the frame rate asked for that each movie holds, and the CPU
# time each recorder spent per recorded frame, with the machine's load before each run.
# Usage: bench/scripts/recording-vs-ffmpeg.sh [build-dir] [seconds] [rounds]
# The recorders run on cores $VX_BENCH_CORES (default 0,1), the moving picture on $VX_PAINTER_CORES (2,3). Rounds
# alternate between the recorders, so that a load that drifts hits all alike.
# ffmpeg runs twice: as told above (its own choices: 4:4:4 chroma, CRF 23, B-frames), and as our encoder is set
# (4:2:0, the same average bit rate, no B-frames, a key frame a second), which is the like-for-like comparison.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
seconds=${2:-30}
rounds=${3:-1}
cores=${VX_BENCH_CORES:-0,1}
painter=${VX_PAINTER_CORES:-2,3}
preset=veryfast  # the preset of our movie encoder
rate=30
bitrate=6220800  # our encoder's average bit rate at 1920 x 1080 and 30 fps (MovieRecordingFileWriter::averageBitRate)

if [ "${VX_INSIDE_X_SESSION:-}" != 1 ]; then
  for tool in ffmpeg ffplay ffprobe taskset /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
  done
  [ -x "$build/bench/RecordingPipelineBench" ] || { echo "build it first: cmake --build $build --target RecordingPipelineBench" >&2; exit 1; }
  VX_INSIDE_X_SESSION=1 VX_XVFB_SCREEN=1920x1080x24 exec "$here/tests/support/run-in-x-session.sh" "$0" "$build" "$seconds" "$rounds"
fi

work=$(mktemp -d)
painterPid=""
cleanup() {
  [ -n "$painterPid" ] && kill "$painterPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A picture that moves every frame, over the whole screen.
taskset -c "$painter" ffplay -loglevel quiet -f lavfi -i "testsrc2=size=1920x1080:rate=$rate" -noborder -left 0 -top 0 \
  -x 1920 -y 1080 -an >/dev/null 2>&1 &
painterPid=$!
# Until it draws: the centre of the screen is no longer the empty root's black.
for _ in $(seq 1 200); do
  import -window root -crop 1x1+960+540 txt:- 2>/dev/null | grep -qv '#000000' && break
  sleep 0.05
done

packets() {
  ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1" 2>/dev/null || echo 0
}

# Prints: frames, percent of the asked-for frames, cpu seconds, cpu ms per frame.
report() {
  local name=$1 movie=$2 times=$3
  local frames cpu
  frames=$(packets "$movie")
  cpu=$(awk '{ print $1 + $2 }' "$times")
  awk -v n="$name" -v f="$frames" -v c="$cpu" -v s="$seconds" -v r="$rate" 'BEGIN {
    printf "%-14s frames %5d of %5d = %5.1f%%  cpu %6.2f s = %6.2f ms per frame\n", n, f, s * r, 100 * f / (s * r), c, (f > 0 ? 1000 * c / f : 0)
  }' | tee -a "$work/summary"
}

echo "== ${seconds} s of 1920x1080 at $rate fps, recorders on cores $cores (libx264 $preset), $(nproc) cores in all"
for round in $(seq 1 "$rounds"); do
  echo "-- round $round, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  rm -f "$work/ours.mov" "$work/ffmpeg.mov"
  /usr/bin/time -f '%U %S' -o "$work/ours.time" env VX_RECORDING_SECONDS="$seconds" VX_RECORDING_MOVIE="$work/ours.mov" \
    taskset -c "$cores" "$build/bench/RecordingPipelineBench" --benchmark_counters_tabular=true >"$work/ours.log" 2>&1 ||
    { cat "$work/ours.log" >&2; exit 1; }
  report vellumix "$work/ours.mov" "$work/ours.time"
  echo "   load average $(cut -d' ' -f1-3 /proc/loadavg)"
  /usr/bin/time -f '%U %S' -o "$work/ffmpeg.time" taskset -c "$cores" ffmpeg -nostdin -loglevel error -f x11grab \
    -framerate "$rate" -video_size 1920x1080 -i "$DISPLAY" -t "$seconds" -c:v libx264 -preset "$preset" -y "$work/ffmpeg.mov"
  report ffmpeg "$work/ffmpeg.mov" "$work/ffmpeg.time"
  /usr/bin/time -f '%U %S' -o "$work/ffmpeg-as-ours.time" taskset -c "$cores" ffmpeg -nostdin -loglevel error -f x11grab \
    -framerate "$rate" -video_size 1920x1080 -i "$DISPLAY" -t "$seconds" -c:v libx264 -preset "$preset" \
    -pix_fmt yuv420p -b:v "$bitrate" -bf 0 -g "$rate" -y "$work/ffmpeg-as-ours.mov"
  report ffmpeg-as-ours "$work/ffmpeg-as-ours.mov" "$work/ffmpeg-as-ours.time"
done
grep -h "recording:" "$work/ours.log" || true
awk '$1 == "vellumix" { vf += $3; vc += $9 } $1 == "ffmpeg" { ff += $3; fc += $9 } $1 == "ffmpeg-as-ours" { af += $3; ac += $9 }
  END { if (vf > 0 && ff > 0) printf "CPU per frame, vellumix / ffmpeg: %.2f\n", (vc / vf) / (fc / ff)
        if (vf > 0 && af > 0) printf "CPU per frame, vellumix / ffmpeg as our encoder is set: %.2f\n", (vc / vf) / (ac / af) }' "$work/summary"

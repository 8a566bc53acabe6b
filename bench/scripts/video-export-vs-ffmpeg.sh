#!/usr/bin/env bash
# Exports 60 s of a 1920 x 1080 recording (with sound) to 720p at medium quality through the video editor's
# exporter (VideoExportBench), then does the same trim, scale and encode with the ffmpeg program: libx264 at
# the medium preset and the same quality target without B-frames, AAC at 96 kb/s, a QuickTime movie. Both on the
# same cores.
# Prints each wall time, their ratio, and the longest time the editor's main thread went without its events.
# Usage: bench/scripts/video-export-vs-ffmpeg.sh [build-dir] [seconds]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
seconds=${2:-60}
cores=${VX_BENCH_CORES:-0,1}
for tool in ffmpeg taskset; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -x "$build/bench/VideoExportBench" ] || { echo "build it first: cmake --build $build --target VideoExportBench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A recording as the recorder writes them: H.264 veryfast, AAC mono 44.1 kHz, 30 frames per second.
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -ac 1 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k -f mov "$work/Recording.mov"

echo "== Vellumix: ${seconds} s of 1920x1080 to 720p, medium quality, on cores $cores"
VX_EXPORT_SOURCE="$work/Recording.mov" taskset -c "$cores" "$build/bench/VideoExportBench" \
  --benchmark_counters_tabular=true | tee "$work/ours.txt"

echo "== ffmpeg: the same trim, scale and encode (libx264 medium, crf 23, no B-frames), same cores"
start=$(date +%s.%N)
taskset -c "$cores" ffmpeg -nostdin -loglevel error -i "$work/Recording.mov" \
  -vf "trim=start=0:end=$seconds,setpts=PTS-STARTPTS,fps=30,scale=720:404,format=yuv420p" \
  -af "atrim=start=0:end=$seconds,asetpts=PTS-STARTPTS,volume=1" \
  -c:v libx264 -preset medium -crf 23 -bf 0 -c:a aac -b:a 96k -video_track_timescale 600 -f mov -y "$work/ffmpeg.mov"
end=$(date +%s.%N)
theirs=$(echo "$end - $start" | bc -l)
printf 'ffmpeg wall seconds: %.2f\n' "$theirs"
# The tabular counters come in name order: wall_s is the last column.
mine=$(awk '/^BM_ExportTo720pMedium/ { print $NF }' "$work/ours.txt" | head -1)
printf 'ratio (Vellumix / ffmpeg): %.3f\n' "$(echo "$mine / $theirs" | bc -l)"

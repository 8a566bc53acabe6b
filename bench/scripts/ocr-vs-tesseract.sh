#!/bin/sh
# Character error rate and time of `vellumix capture-text` against the `tesseract` command (with our three languages,
# and with English alone: what a page without Chinese should cost at most) on the generated screenshot set, numbered
# lines beside a sidebar among them, on two cores and on every core, each run headed by the load average it ran under.
# Usage: bench/scripts/ocr-vs-tesseract.sh [build folder]
# OCR_BENCH_TWO_CORES chooses the two cores (default 0,1), OCR_BENCH_ALL_CORES the wide run's cores (default all).
set -eu
build="${1:-build}"
bench="$build/bench/OCRRecognitionBench"
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target OCRRecognitionBench vellumix)" >&2; exit 1; }
command -v tesseract >/dev/null || { echo "the tesseract command is missing (package tesseract-ocr)" >&2; exit 1; }
two="${OCR_BENCH_TWO_CORES:-0,1}"
all="${OCR_BENCH_ALL_CORES:-0-$(($(nproc --all) - 1))}"
echo "== two cores (taskset -c $two), load average $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$two" "$bench" --benchmark_format=console 2>/dev/null | sed -n '/^languages/,$p'
echo "== cores $all, load average $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$all" "$bench" --benchmark_format=console 2>/dev/null | sed -n '/^languages/,$p'
echo "== load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"

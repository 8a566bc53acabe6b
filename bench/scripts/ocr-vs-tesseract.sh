#!/bin/sh
# Character error rate and time of `vellumix capture-text` against the `tesseract` command on the generated
# screenshot set, on two cores and on every core. Usage: bench/scripts/ocr-vs-tesseract.sh [build folder]
set -eu
build="${1:-build}"
bench="$build/bench/OCRRecognitionBench"
[ -x "$bench" ] || { echo "build $bench first (cmake --build $build --target OCRRecognitionBench vellumix)" >&2; exit 1; }
command -v tesseract >/dev/null || { echo "the tesseract command is missing (package tesseract-ocr)" >&2; exit 1; }
echo "== two cores (taskset -c 0,1)"
taskset -c 0,1 "$bench" --benchmark_format=console 2>/dev/null | sed -n '/^languages/,$p'
echo "== every core ($(nproc))"
"$bench" --benchmark_format=console 2>/dev/null | sed -n '/^languages/,$p'

#!/usr/bin/env bash
# What `make test` costs on a fresh 2-core machine, and a one-file change afterwards: builds a clean copy of
# HEAD on two cores (taskset) with ccache off, runs the suite, then touches one source file, rebuilds and reruns
# the tests of that file. Package installs are not part of it (they are already here); add them by hand.
# Usage: build-time.sh [cpus (default 0,1)] [changed file (default src/Capture/ScreenCaptureService.cpp)]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cpus=${1:-0,1}
changed=${2:-src/Capture/ScreenCaptureService.cpp}
jobs=$(($(tr ',' '\n' <<<"$cpus" | wc -l)))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$here" archive HEAD | tar -x -C "$work"
cd "$work"
export CCACHE_DISABLE=1
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f s", b - a }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(seconds)
taskset -c "$cpus" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
configured=$(seconds)
TIMEFORMAT="compile and link: %0R s wall, %0U s user, %0S s system"
time taskset -c "$cpus" cmake --build build -j "$jobs" >build.log
built=$(seconds)
# Where the build's time went, from ninja's log (one line per output; the outputs of one step share its times and
# command hash): the seconds of each kind of step, then the ten costliest targets.
steps() { awk -F'\t' '!/^#/ && !seen[$5 FS $1 FS $2]++ { out = $4; target = out
    sub(/.*CMakeFiles\//, "", target); sub(/\.dir\/.*/, "", target); sub(/_autogen\/.*/, "", target); sub(/.*\//, "", target)
    if (out ~ /\.gch$/) kind = "precompiled-headers"; else if (out ~ /mocs_compilation/) kind = "moc-output"
    else if (out ~ /\.o$/) kind = "compile"; else if (out ~ /autogen/) kind = "moc"; else kind = "link-and-other"
    print ($2 - $1) / 1000, kind, target }' build/.ninja_log; }
steps | awk '{ all += $1; kind[$2] += $1 } END { printf "step seconds: %.0f;", all; for (k in kind) printf " %s %.0f", k, kind[k]; print "" }'
steps | awk '{ target[$3] += $1 } END { for (t in target) printf "%8.0f s  %s\n", target[t], t }' | sort -rn | head -n 10
taskset -c "$cpus" ./scripts/run-tests.sh build >tests.log 2>&1 ||
  { echo "(the suite failed:"; sed -n '/The following tests FAILED/,/Errors while running/p' tests.log; echo ")"; }
tested=$(seconds)
echo "configure $(elapsed "$start" "$configured"), build $(elapsed "$configured" "$built"), tests $(elapsed "$built" "$tested"), total $(elapsed "$start" "$tested")"

touch "$changed"
test_name=$(basename "$changed" .cpp)Test
start=$(seconds)
taskset -c "$cpus" cmake --build build -j "$jobs" >rebuild.log
rebuilt=$(seconds)
taskset -c "$cpus" ctest --test-dir build -R "$test_name" -j "$jobs" >retest.log 2>&1 || echo "(its tests failed: see retest.log)"
retested=$(seconds)
echo "one-file change ($changed): rebuild $(elapsed "$start" "$rebuilt") ($(grep -c '^\[' rebuild.log) steps), its tests $(elapsed "$rebuilt" "$retested"), total $(elapsed "$start" "$retested")"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

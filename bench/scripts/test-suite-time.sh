#!/usr/bin/env bash
# What `make test` costs from a clean clone on a 2-core machine with an empty compiler cache: clones the
# repository's HEAD, runs `make test` on two cores (taskset) with a private, empty CCACHE_DIR, and prints the wall
# time of the whole run and the ten slowest tests. The goal: at most 20 minutes, and no test over 60 s.
# Packages are not part of it (`make test` installs only missing ones); the clone and its cache are removed after.
# Usage: test-suite-time.sh [cpus (default 0,1)] [keep folder: the clone, the cache and the logs stay there]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cpus=${1:-0,1}
jobs=$(($(tr ',' '\n' <<<"$cpus" | wc -l)))
if [ -n "${2:-}" ]; then
  work=$2
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
git clone --quiet --no-hardlinks "$here" "$work/vellumix"
mkdir -p "$work/ccache"
export CCACHE_DIR="$work/ccache"
unset CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_DISABLE

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
status=0
taskset -c "$cpus" make -C "$work/vellumix" test JOBS="$jobs" >"$work/make-test.log" 2>&1 || status=$?
end=$(date +%s)
echo "make test: $(( (end - start) / 60 )) min $(( (end - start) % 60 )) s on cpus $cpus, exit status $status"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$status" -ne 0 ]; then
  sed -n '/The following tests FAILED/,/Errors while running/p' "$work/make-test.log"
fi

# ctest prints one line per test: "  12/140 Test  #37: Name ......   Passed    4.52 sec".
echo "ten slowest tests:"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$work/make-test.log" |
  sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*$/\2 \1/' |
  sort -rn | head -n 10 | awk '{ printf "%8.1f s  %s\n", $1, $2 }'
exit "$status"

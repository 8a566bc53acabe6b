#!/usr/bin/env bash
# Times whole commands side by side with hyperfine: median wall time of each, alternating runs.
# Usage: time-commands.sh [--runs N] -- 'command one' 'command two' ...
set -euo pipefail
runs=30
if [ "${1:-}" = "--runs" ]; then runs=$2; shift 2; fi
[ "${1:-}" = "--" ] && shift
command -v hyperfine >/dev/null || { echo "hyperfine is missing: make deps" >&2; exit 1; }
hyperfine --warmup 3 --runs "$runs" -N --style basic "$@"

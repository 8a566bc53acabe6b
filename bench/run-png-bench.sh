#!/usr/bin/env bash
# Runs the grab + PNG encode benchmark inside a private X session.
# Usage: bench/run-png-bench.sh <build-dir> [benchmark flags]
set -eu
build=${1:?build directory}
shift
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../tests/support/run-in-x-session.sh" "$build/bench/PngEncodeBench" "$@"

#!/usr/bin/env bash
# Start-up of `vellumix version`, which agents run often: it must stay free of GUI initialisation.
# Compared with `true` (the process start-up floor) and `vellumix help`.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${VELLUMIX:-$here/../../build/bin/vellumix}
env -u DISPLAY "$bin" version >/dev/null
"$here/time-commands.sh" --runs 50 -- "/bin/true" "$bin version" "$bin help"

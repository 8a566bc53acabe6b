#!/usr/bin/env bash
# Start-up of `vellumix version`, which agents run often: it must stay free of GUI initialisation and of the
# libraries that only some commands need. Compared with `true` (the process start-up floor) and `vellumix help`;
# also prints how many shared libraries each command loads.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${VELLUMIX:-$here/../../build/bin/vellumix}
env -u DISPLAY "$bin" version >/dev/null
for command in version help; do
  count=$(env -u DISPLAY LD_DEBUG=files "$bin" "$command" 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u | wc -l)
  echo "vellumix $command loads $count shared libraries"
done
"$here/time-commands.sh" --runs 50 -- "/bin/true" "$bin version" "$bin help"

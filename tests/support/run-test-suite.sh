#!/usr/bin/env bash
# Runs the cases of one test program that match a GoogleTest filter in one process, as one ctest test.
#   run-test-suite.sh <test program> <filter>
# GoogleTest names every failing case in its output. A case that ends the process (a crash, an abort, an exit of
# its own) would hide the cases after it: then the case it was running is named, and every case that did not run
# yet runs in a process of its own, so the test still reports all of them. Exit status: 0 when every case passed.
set -u
program=$1
filter=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$program" --gtest_filter="$filter" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
# 0: all passed; 1: GoogleTest reported failed cases (named above). Anything else ended the process early.
if [ "$status" -le 1 ]; then
  exit "$status"
fi

# The cases that started ("[ RUN      ] Suite.case") and the ones that ended with a result.
started=$(sed -n 's/^\[ RUN      \] \([^ ]*\).*/\1/p' "$log")
ended=$(sed -n 's/^\[ *\(OK\|FAILED\|SKIPPED\) *\] \([^ ,]*\).* (.*/\2/p' "$log")
crashed=$(comm -23 <(printf '%s\n' "$started" | sort) <(printf '%s\n' "$ended" | sort) | head -n1)
echo "=== the test program ended with status $status while running: ${crashed:-(no case)}"

# Every case of the filter, as --gtest_list_tests prints them ("Suite." then indented "case  # GetParam() = ...").
cases=$("$program" --gtest_filter="$filter" --gtest_list_tests | awk '
  /^[^ ]/ { suite = $1; next }
  /^  / { print suite $1 }')
remaining=$(comm -23 <(printf '%s\n' "$cases" | sort) <(printf '%s\n' "$started" | sort) | sed '/^$/d')
for name in $remaining; do
  echo "=== running $name on its own"
  "$program" --gtest_filter="$name" 2>&1
done
exit 1

#!/usr/bin/env bash
# Checks what `make run` builds: the application (the launcher, the libraries and modules it loads, the
# screenshot tool) and no test program or benchmark, while `make test` still builds everything. Nothing is built:
# make prints its commands (-n) and ninja lists the commands the targets of `make run` need.
set -uo pipefail
makefile=${1:?usage: Makefile-test.sh path/to/Makefile build-folder}
build=${2:?usage: Makefile-test.sh path/to/Makefile build-folder}
root=$(dirname "$makefile")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

build_command() { make -s -n -C "$root" "$1" BUILD_DIR="$build" | grep -E '^cmake --build '; }
run_build=$(build_command run)
test_build=$(build_command test)
targets=$(sed -n 's/.* --target //p' <<<"$run_build")
[ -n "$targets" ] || fail "make run builds every target: '$run_build'"
[ -n "$test_build" ] && ! grep -q -- '--target' <<<"$test_build" || fail "make test does not build everything: '$test_build'"

if [ ! -f "$build/build.ninja" ]; then
  fail "$build has no build.ninja to ask"
elif ! commands=$(ninja -C "$build" -t commands $targets); then
  fail "ninja does not know the targets of make run: $targets"
else
  # The tests and benchmarks are built into the build folder's tests/ and bench/.
  stray=$(grep -oE '(^| )(tests|bench)/[^ ]+' <<<"$commands" | head -3)
  [ -z "$stray" ] || fail "make run builds test or benchmark files:" $stray
  grep -q -- '-lgtest\|libgtest' <<<"$commands" && fail "make run links Google Test"
  for needed in lib/vellumix/libvx_program.so lib/vellumix/libvx_commands.so lib/vellumix/libvx_tesseract.so \
    bin/vellumix; do
    grep -q -- "-o $needed\( \|$\)" <<<"$commands" || fail "make run does not build $needed"
  done
fi

[ "$failures" -eq 0 ] && echo "ok"
exit $((failures > 0))

#!/usr/bin/env bash
# Memory and idle wake-ups of the running application, in a private 1920 x 1080 X session:
#   - PSS (with its anonymous, shared-memory and file-backed parts) and RSS of `vellumix` and every process it started, 10 s after
#     the start (at rest), the shared libraries they have mapped then and the ten largest holders of that memory
#     (a library, the heap, anonymous memory, a shared-memory window buffer);
#   - wake-ups at rest: context switches of all their threads over 60 s;
#   - PSS and RSS after 20 full-screen captures (Print), 10 editor sessions (a capture opened in the editor and
#     closed with Done, Ctrl+Return) and 60 s of idle.
# The application runs with a home of its own and its default settings (thumbnails on), the first-run guide done. Further build folders
# are measured one after the other in the same session, each from a fresh home, so that figures of two builds
# stand side by side; when flameshot is installed, its tray daemon is measured first the same way (at rest).
#
#   bench/scripts/footprint-bench.sh [build-dir] [idle seconds] [more build-dirs...]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(readlink -f "${1:-$here/build}")
idle=${2:-60}
shift 2 2>/dev/null || shift $#
if [ -z "${VX_FOOTPRINT_INSIDE:-}" ]; then
  more=()
  for other in "$@"; do more+=("$(readlink -f "$other")"); done
  VX_FOOTPRINT_INSIDE=1 exec "$here/tests/support/run-in-x-session.sh" "$0" "$build" "$idle" "${more[@]}"
fi
builds=("$build" "$@")

home=
app=
desk=$(mktemp --suffix=.png)
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "$home" ] && rm -rf "$home"
  rm -f "$desk"
}
trap cleanup EXIT
fresh_home() {
  [ -n "$home" ] && rm -rf "$home"
  home=$(mktemp -d)
  for variable in XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME; do
    mkdir -m 700 -p "$home/$variable"
    export "$variable=$home/$variable"
  done
  mkdir -p "$home/desktop"
  echo "XDG_DESKTOP_DIR=\"$home/desktop\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
  # The first-run guide is done, as on any later day: nothing is on screen at rest.
  mkdir -p "$XDG_CONFIG_HOME/app.vellumix.Vellumix"
  echo '{"onboardingCompletedV1": true}' >"$XDG_CONFIG_HOME/app.vellumix.Vellumix/defaults.json"
}

# The process and every descendant.
family() {
  local pid=$1
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do family "$child"; done
}
# "PSS RSS anonymous shared-memory files" in kB, summed over the family: PSS and its parts. The files' part (the
# libraries' pages) depends on what else on the machine maps them; the other two are the application's own.
memory() {
  local pss=0 rss=0 anon=0 shmem=0 file=0
  for pid in $(family "$app"); do
    [ -r /proc/"$pid"/smaps_rollup ] || continue
    read -r p r a s f < <(awk '/^Pss:/ {p = $2} /^Rss:/ {r = $2} /^Pss_Anon:/ {a = $2} /^Pss_Shmem:/ {s = $2}
      /^Pss_File:/ {f = $2} END {print p, r, a, s, f}' /proc/"$pid"/smaps_rollup)
    pss=$((pss + p)); rss=$((rss + r)); anon=$((anon + a)); shmem=$((shmem + s)); file=$((file + f))
  done
  echo "$pss $rss $anon $shmem $file"
}
# The shared libraries the family has mapped, one file name a line.
libraries() {
  for pid in $(family "$app"); do
    awk '$6 ~ /\.so/ {n = split($6, parts, "/"); print parts[n]}' /proc/"$pid"/maps 2>/dev/null
  done | sort -u
}
# The family's memory by what holds it, largest first, "name PSS-in-kB" a line: each library or file, the heap,
# anonymous memory (thread stacks, allocator arenas) and shared memory (window buffers, X image segments) by name.
holders() {
  for pid in $(family "$app"); do
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "anonymous" : $6; sub(/.*\//, "", name) }
      /^Pss:/ { pss[name] += $2 } END { for (n in pss) print n, pss[n] }' /proc/"$pid"/smaps 2>/dev/null
  done | awk '{ pss[$1] += $2 } END { for (n in pss) print n, pss[n] }' | sort -k2,2nr
}
# "TID SWITCHES" for every thread of the family.
thread_switches() {
  for pid in $(family "$app"); do
    for task in /proc/"$pid"/task/*; do
      echo "${task##*/} $(awk '/ctxt_switches/ {s += $2} END {print s}' "$task/status" 2>/dev/null || echo 0)"
    done
  done
}
# Wake-ups per second over `idle` seconds: the context switches of the threads that ran then (a thread that
# ended meanwhile is not counted; one that started is counted whole).
wakeups() {
  local before after
  before=$(thread_switches)
  sleep "$idle"
  after=$(thread_switches)
  awk -v seconds="$idle" 'NR == FNR { seen[$1] = $2; next } { total += $2 - ($1 in seen ? seen[$1] : 0) }
    END { printf "%.2f", total / seconds }' <(echo "$before") <(echo "$after")
}
counts() {
  local processes=0 threads=0
  for pid in $(family "$app"); do
    processes=$((processes + 1))
    threads=$((threads + $(ls /proc/"$pid"/task | wc -l)))
  done
  echo "$processes $threads"
}
report() {
  read -r pss rss anon shmem file < <(memory)
  read -r processes threads < <(counts)
  printf '%-34s PSS %6.1f MB (anonymous %5.1f, shared memory %5.1f, files %5.1f)  RSS %6.1f MB  (%d processes, %d threads, %d libraries)\n' \
    "$1" "$(echo "$pss/1024" | bc -l)" "$(echo "$anon/1024" | bc -l)" "$(echo "$shmem/1024" | bc -l)" \
    "$(echo "$file/1024" | bc -l)" "$(echo "$rss/1024" | bc -l)" "$processes" "$threads" "$(libraries | wc -l)"
}
editor_windows() { xdotool search --onlyvisible --name '^Annotate Screenshot$' 2>/dev/null | wc -l; }

# A desktop-like picture under everything, so that captures and their thumbnails hold real pixels.
convert -size 1920x1080 plasma:steelblue-khaki -seed 7 "$desk" 2>/dev/null &&
  display -window root "$desk" 2>/dev/null || true

if command -v flameshot >/dev/null; then
  fresh_home
  echo "flameshot $(flameshot --version 2>/dev/null | head -n1 | awk '{print $2}') tray daemon"
  flameshot >"$home/flameshot.log" 2>&1 &
  app=$!
  sleep 10
  report "at rest after start"
  kill "$app"; wait "$app" 2>/dev/null || true
  app=
fi

for build in "${builds[@]}"; do
fresh_home
echo "$build ($(git -C "$build/.." log -1 --format=%h 2>/dev/null || echo '?'))"
"$build/bin/vellumix" >"$home/app.log" 2>&1 &
app=$!
sleep 10
report "at rest after start"
# Every library the application loads at rest costs it memory all day: the list shows a new one at once.
echo "libraries at rest: $(libraries | tr '\n' ' ')"
# What holds the memory at rest: a window buffer, an arena or a library that grew shows at the top.
echo "largest at rest (PSS, MB): $(holders | head -n 10 | awk '{ printf "%s %.1f  ", $1, $2 / 1024 }')"
printf '%-34s %s per second over %d s\n' "wake-ups at rest" "$(wakeups)" "$idle"

for _ in $(seq 1 20); do
  xdotool key Print
  sleep 1.2
done
report "after 20 full-screen captures"
for _ in $(seq 1 10); do
  "$build/bin/vellumix" 'vellumix://capture-fullscreen?action=annotate' >/dev/null 2>&1
  for _ in $(seq 1 100); do [ "$(editor_windows)" -gt 0 ] && break; sleep 0.1; done
  window=$(xdotool search --onlyvisible --name '^Annotate Screenshot$' | head -n1)
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  sleep 0.5
  xdotool key --window "$window" ctrl+Return
  for _ in $(seq 1 100); do [ "$(editor_windows)" -eq 0 ] && break; sleep 0.1; done
  sleep 0.5
done
report "after 10 editor sessions"
sleep "$idle"
report "after $idle s of idle"
printf '%-34s %s per second over %d s\n' "wake-ups at rest after work" "$(wakeups)" "$idle"
kill "$app"; wait "$app" 2>/dev/null || true
app=
done

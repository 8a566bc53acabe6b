#!/usr/bin/env bash
# Wall time of `vellumix capture-full --out F.png` in a headless Wayland session against grim (the compositor's own
# screenshot tool) saving the same output, with a desktop-like picture as the background. The Screenshot portal's
# round trip (call, the desktop's screenshot, Response) is measured apart as the floor under every portal capture.
# Runs alternate between the two tools so that drifting machine load hits both alike.
#
#   bench/scripts/capture-full-wayland-vs-grim.sh <build folder> [rounds]
#
# The build folder must hold bin/vellumix and, for the floor, bench/PortalScreenshotBench
# (cmake --build <build> --target vellumix PortalScreenshotBench).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${1:-}" != --inside ]; then
  build=$(readlink -f "${1:?usage: $0 <build folder> [rounds]}")
  exec "$root/tests/support/run-in-wayland-session.sh" "$0" --inside "$build" "${2:-21}"
fi
build=$2
rounds=$3
vellumix="$build/bin/vellumix"
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/config"
export XDG_CONFIG_HOME="$tmp/config"

# A desktop-like picture (panel, windows with text, a noisy photo-like area) as the output's background.
convert -size 1920x1080 gradient:'#1d3557-#457b9d' \
  -fill '#222222' -draw 'rectangle 0,0 1919,27' \
  -fill '#eeeeee' -pointsize 14 -annotate +12+19 'Activities     Files     Terminal     Mon 09:41' \
  -fill '#f5f5f5' -draw 'rectangle 120,90 1100,760' \
  -fill '#dddddd' -draw 'rectangle 120,90 1100,122' \
  -fill '#202020' -pointsize 15 \
  -annotate +140+160 'The quick brown fox jumps over the lazy dog. 0123456789' \
  -annotate +140+190 'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod' \
  -fill '#2b2b2b' -draw 'rectangle 980,300 1800,980' \
  -fill '#9ad17b' -pointsize 14 -annotate +1000+370 '$ make -j8 && ./run --verbose' \
  "$tmp/desktop-base.png" || { echo "convert failed" >&2; exit 1; }
convert -size 420x260 plasma:fractal -blur 0x1 "$tmp/photo.png"
convert "$tmp/desktop-base.png" "$tmp/photo.png" -geometry +200+420 -composite "$tmp/desktop.png"
chmod 644 "$tmp/desktop.png"
swaymsg output HEADLESS-1 background "$tmp/desktop.png" fill >/dev/null
sleep 1.5

export VX_BENCH_TMP=$tmp VX_BENCH_VELLUMIX=$vellumix VX_BENCH_ROUNDS=$rounds
python3 - <<'PY'
import os, statistics, subprocess, time

tmp = os.environ["VX_BENCH_TMP"]
rounds = int(os.environ["VX_BENCH_ROUNDS"])
tools = {
    "vellumix": lambda out: [os.environ["VX_BENCH_VELLUMIX"], "capture-full", "--out", out],
    "grim": lambda out: ["grim", out],
}
for name, command in tools.items():
    out = os.path.join(tmp, f"{name}-check.png")
    result = subprocess.run(command(out), capture_output=True, timeout=60)
    if result.returncode != 0 or not os.path.exists(out):
        raise SystemExit(f"{name} failed its first run: {result.stderr.decode()}")
times = {name: [] for name in tools}
for round_index in range(rounds):
    order = list(tools) if round_index % 2 == 0 else list(reversed(list(tools)))
    for name in order:
        out = os.path.join(tmp, f"{name}-{round_index}.png")
        start = time.perf_counter()
        subprocess.run(tools[name](out), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[name].append(time.perf_counter() - start)
        os.remove(out)
medians = {name: statistics.median(values) * 1000 for name, values in times.items()}
print(f"\n{rounds} alternating rounds, 1920x1080 Wayland output (sway headless, pixman), full-screen PNG")
print(f"{'tool':<10} {'median ms':>10} {'min ms':>8} {'max ms':>8}")
for name, values in times.items():
    print(f"{name:<10} {medians[name]:>10.1f} {min(values) * 1000:>8.1f} {max(values) * 1000:>8.1f}")
print(f"\nvellumix time / grim time = {medians['vellumix'] / medians['grim']:.2f} (aim: at most 1.5)")
PY

bench="$build/bench/PortalScreenshotBench"
if [ -x "$bench" ]; then
  echo
  echo "The portal's floor (one Screenshot round trip; the same with the file read and decoded; decoding alone):"
  "$bench" --benchmark_format=console 2>&1 | grep -E '^(portal|Benchmark|-)'
else
  echo "$bench is not built: the portal's round trip is not measured" >&2
fi

#!/usr/bin/env bash
# Wall time and PNG size of `vellumix capture-full --out F.png` against scrot, maim, ImageMagick's import and
# flameshot, each saving a full-screen PNG of the same private Xvfb display showing the same desktop-like image.
# Runs alternate between the tools (one run of each per round) so that drifting machine load hits all alike. Each of
# our builds is first run once under LD_DEBUG, which lists the libraries it loads for the capture.
#
#   bench/scripts/capture-full-vs-tools.sh <path to vellumix> [rounds] [other vellumix builds...]
#
# Other builds given (another checkout's build/bin/vellumix, say) run in the same rounds, as "build2", "build3"...
# VX_BENCH_TOOLS="scrot maim" compares with those tools only (default: all of them). Missing tools are installed
# with apt-get (needs root); a tool that still cannot be had is left out.
set -u
vellumix=${1:?usage: $0 <path to vellumix> [rounds]}
rounds=${2:-21}
vellumix=$(readlink -f "$vellumix")
others=()
for other in "${@:3}"; do others+=("$(readlink -f "$other")"); done

tools=${VX_BENCH_TOOLS:-scrot maim import flameshot}
need=()
for pair in scrot:scrot maim:maim import:imagemagick flameshot:flameshot convert:imagemagick; do
  case " $tools convert " in *" ${pair%%:*} "*) ;; *) continue ;; esac
  command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1 ||
    { apt-get -o DPkg::Lock::Timeout=600 update >/dev/null 2>&1 &&
      apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1; } ||
    echo "could not install all of: ${need[*]}" >&2
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"
mkdir -m 700 "$tmp/runtime" "$tmp/config"
export XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
unset WAYLAND_DISPLAY

# A desktop-like picture: a wallpaper gradient, a panel, and windows with title bars, text and a photo-like
# noisy area, drawn once and set as the root window's background.
convert -size 1920x1080 gradient:'#1d3557-#457b9d' \
  -fill '#222222' -draw 'rectangle 0,0 1919,27' \
  -fill '#eeeeee' -pointsize 14 -annotate +12+19 'Activities     Files     Terminal     Mon 09:41' \
  -fill '#f5f5f5' -draw 'rectangle 120,90 1100,760' \
  -fill '#dddddd' -draw 'rectangle 120,90 1100,122' \
  -fill '#333333' -pointsize 13 -annotate +136+112 'notes.txt - Editor' \
  -fill '#202020' -pointsize 15 \
  -annotate +140+160 'The quick brown fox jumps over the lazy dog. 0123456789' \
  -annotate +140+190 'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod' \
  -annotate +140+220 'tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam,' \
  -annotate +140+250 'quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo.' \
  -fill '#2b2b2b' -draw 'rectangle 980,300 1800,980' \
  -fill '#3c3c3c' -draw 'rectangle 980,300 1800,332' \
  -fill '#9ad17b' -pointsize 14 \
  -annotate +1000+370 '$ make -j8 && ./run --verbose' \
  -annotate +1000+395 '[ 42%] Building CXX object src/core/CMakeFiles/core.dir/image.cpp.o' \
  -annotate +1000+420 '[ 57%] Linking CXX static library libcore.a' \
  "$tmp/desktop-base.png" || { echo "convert failed" >&2; exit 1; }
convert -size 420x260 plasma:fractal -blur 0x1 "$tmp/photo.png"
convert "$tmp/desktop-base.png" "$tmp/photo.png" -geometry +200+420 -composite "$tmp/desktop.png"
display -window root "$tmp/desktop.png" &
pids+=($!)
sleep 1

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || ! command -v dbus-run-session >/dev/null; then
  runner=()
else
  runner=(dbus-run-session --)
fi

export VX_BENCH_TMP=$tmp VX_BENCH_VELLUMIX=$vellumix VX_BENCH_ROUNDS=$rounds VX_BENCH_TOOLS=$tools
VX_BENCH_OTHER_BUILDS=$(printf '%s\n' "${others[@]}")
export VX_BENCH_OTHER_BUILDS
"${runner[@]}" python3 - <<'PY'
import os, shutil, statistics, subprocess, time

tmp = os.environ["VX_BENCH_TMP"]
rounds = int(os.environ["VX_BENCH_ROUNDS"])
tools = {
    "vellumix": lambda out: [os.environ["VX_BENCH_VELLUMIX"], "capture-full", "--out", out],
    "scrot": lambda out: ["scrot", "--overwrite", out],
    "maim": lambda out: ["maim", out],
    "import": lambda out: ["import", "-window", "root", out],
    "flameshot": lambda out: ["flameshot", "full", "--path", out],
}
for index, build in enumerate(filter(None, os.environ["VX_BENCH_OTHER_BUILDS"].split("\n")), start=2):
    tools[f"build{index}"] = lambda out, build=build: [build, "capture-full", "--out", out]
available = {}
chosen = os.environ["VX_BENCH_TOOLS"].split()
for name, command in tools.items():
    if name != "vellumix" and not name.startswith("build") and name not in chosen:
        continue
    if shutil.which(command("x")[0]) is None:
        print(f"{name}: not installed, left out")
        continue
    out = os.path.join(tmp, f"{name}-check.png")
    result = subprocess.run(command(out), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    if result.returncode != 0 or not os.path.exists(out):
        print(f"{name}: failed its first run (status {result.returncode}), left out")
        continue
    available[name] = command

# What each of our builds loads for the capture: every library more is paid by every capture, before any pixel is read.
for name in available:
    if name != "vellumix" and not name.startswith("build"):
        continue
    out = os.path.join(tmp, f"{name}-libraries.png")
    traced = subprocess.run(available[name](out), env=dict(os.environ, LD_DEBUG="libs"), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, errors="replace")
    loaded = sorted({line.split("calling init: ", 1)[1].strip().rsplit("/", 1)[-1]
                     for line in traced.stderr.splitlines() if "calling init: " in line})
    print(f"{name} loads {len(loaded)} libraries: {' '.join(loaded)}")

times = {name: [] for name in available}
sizes = {name: [] for name in available}
for round_index in range(rounds):
    order = list(available)
    # Rotate the order each round so no tool always runs right after the same neighbour.
    order = order[round_index % len(order):] + order[:round_index % len(order)]
    for name in order:
        out = os.path.join(tmp, f"{name}-{round_index}.png")
        # No timeout here: with one, Python polls for the child's end with sleeps that double up to 50 ms, and
        # every time measured lands on the next poll (63, 113, 163 ms...). A blocking wait sees the end at once.
        start = time.perf_counter()
        subprocess.run(available[name](out), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times[name].append(time.perf_counter() - start)
        sizes[name].append(os.path.getsize(out))
        os.remove(out)

medians = {name: statistics.median(values) * 1000 for name, values in times.items()}
size_of = {name: statistics.median(values) for name, values in sizes.items()}
others = [name for name in available if name != "vellumix" and not name.startswith("build")]
fastest = min(others, key=lambda name: medians[name]) if others else None
print(f"\n{rounds} alternating rounds, 1920x1080 desktop-like image, full-screen PNG")
print(f"{'tool':<10} {'median ms':>10} {'min ms':>8} {'PNG bytes':>10} {'time vs vellumix':>17}")
for name in available:
    ratio = medians[name] / medians["vellumix"] if "vellumix" in medians else float("nan")
    print(f"{name:<10} {medians[name]:>10.1f} {min(times[name]) * 1000:>8.1f} {int(size_of[name]):>10} {ratio:>16.2f}x")
if "vellumix" in medians and fastest:
    print(f"\nfastest other tool: {fastest}; vellumix time / {fastest} time = "
          f"{medians['vellumix'] / medians[fastest]:.2f} (aim: at most 0.50)")
if "vellumix" in size_of and "scrot" in size_of:
    print(f"vellumix PNG size / scrot PNG size = {size_of['vellumix'] / size_of['scrot']:.2f} (aim: at most 1.15)")
PY

#!/usr/bin/env bash
# Checks that scripts/install-deps.sh brings every program the tests and the application run: each one's Debian
# package must be in scripts/packages/*.txt, be needed (Depends, Pre-Depends) by one that is, or come with the
# smallest Debian 12 (debootstrap's minbase: the packages of priority required, and apt) with the little a new
# machine adds to build from a clone (make, git, sudo, ca-certificates). install-deps.sh installs without
# recommended packages, so a program that only comes recommended (less with git, file with xdg-utils) is missing on
# a fresh machine, though the machines the tests usually run on have it.
# Needs dpkg and apt-cache, and the programs installed (make deps).
set -uo pipefail
installer=${1:?usage: install-deps-test.sh path/to/install-deps.sh}
lists=$(dirname "$installer")/packages

# What the tests and the application start, directly or through a program that needs it.
programs=(
  # The X sessions, their window managers and tray hosts, and what drives and reads them.
  Xvfb xauth openbox mutter trayer tint2 xdotool xprop xwininfo xrandr xsetroot xrdb xclip
  # Opening a file or folder in its program (the thumbnail's Reveal and Play); xdg-open and xdg-mime tell a file's
  # type with `file`.
  xdg-open xdg-mime file
  # Pages and terminals of the scrolling capture tests: a pager, manual pages, dumps and tables, other toolkits.
  xterm less man xxd column /usr/bin/python3
  # Pictures and movies read back, text recognised, sound served.
  import compare convert identify ffmpeg ffprobe tesseract pulseaudio pactl
  # Session buses, the accessibility bus, and the Wayland sessions with their portals.
  dbus-daemon dbus-run-session dbus-send dbus-monitor gdbus /usr/libexec/at-spi-bus-launcher
  sway swaymsg grim wtype pipewire wireplumber /usr/libexec/xdg-desktop-portal
  /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk /usr/libexec/xdg-desktop-portal-gnome
  fusermount3
  # Shell tools the sessions' scripts use beyond the shell's own.
  stdbuf timeout flock setsid runuser useradd mount
)

# The packages a fresh machine has: minbase, and what it is given to build with.
base=$(dpkg-query -W -f='${Package} ${Priority} ${Essential}\n' | awk '$2 == "required" || $3 == "yes" { print $1 }')
base="$base apt make git sudo ca-certificates"
wanted=$(cat "$lists"/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
# shellcheck disable=SC2086  # word lists of package names
brought=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $base $wanted 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u)

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Where each program is: where Debian puts programs, rather than the PATH, which a machine may front with programs
# of its own.
paths=()
for program in "${programs[@]}"; do
  path=""
  if [ "${program#/}" != "$program" ]; then
    [ -e "$program" ] && path=$program
  else
    for folder in /usr/bin /usr/sbin /bin /sbin; do
      [ -e "$folder/$program" ] && { path="$folder/$program"; break; }
    done
  fi
  [ -n "$path" ] && path=$(readlink -f "$path")
  paths+=("$path")
done
# Their packages, asked at once ("package[, package]: file" lines). Debian keeps /bin in /usr/bin, and dpkg may know
# a file by either.
candidates=()
for path in "${paths[@]}"; do
  [ -n "$path" ] && candidates+=("$path" "${path/#\/usr\//\/}")
done
owned=$(dpkg -S "${candidates[@]}" 2>/dev/null | grep -v '^diversion ')

for i in "${!programs[@]}"; do
  program=${programs[$i]} path=${paths[$i]}
  if [ -z "$path" ]; then
    fail "$program is not installed (make deps installs scripts/packages/*.txt)"
    continue
  fi
  packages=$(awk -v a="$path" -v b="${path/#\/usr\//\/}" -F ': ' '$2 == a || $2 == b {
    n = split($1, names, ", "); for (k = 1; k <= n; k++) { sub(/:.*/, "", names[k]); print names[k] } }' <<<"$owned" | sort -u)
  if [ -z "$packages" ]; then
    fail "$program ($path) belongs to no Debian package"
    continue
  fi
  found=""
  for package in $packages; do
    grep -qxF "$package" <<<"$brought" && found=$package
  done
  [ -n "$found" ] || fail "$program (package ${packages//$'\n'/ }) is installed by no list in $lists, nor needed by one"
done

[ "$failures" -eq 0 ] && echo "ok: ${#programs[@]} programs"
exit $((failures > 0))

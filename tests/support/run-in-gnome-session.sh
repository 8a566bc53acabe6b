#!/usr/bin/env bash
# Runs one test program inside its own headless GNOME session: mutter (headless, one virtual monitor, software
# rendering) and a private session bus with PipeWire, WirePlumber and the desktop portals with the GNOME backend,
# whose ScreenCast portal really streams without a GPU. Everything started here is ended here, by pid; run it under
# vx-session-reaper for what the bus activates on its own.
#
# The GNOME portal shows a chooser before a first screen share, which nobody answers here. The person at this desk
# shared the screen once and ticked "remember": that grant is in the session's own permission store, and the
# restore token that names it is in VX_SCREENCAST_GRANT. Plain mutter offers no screenshot service, so the
# Screenshot portal never answers in this session.
#
# The test sees WAYLAND_DISPLAY, XDG_CURRENT_DESKTOP=GNOME and XDG_SESSION_TYPE=wayland; DISPLAY is unset.
# VX_WAYLAND_SCREEN sets the monitor's size (1920x1080 by default).
set -u
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session-bus-names.sh"

if [ "${1:-}" = --inside-bus ]; then
  # Second half, on the session bus: media, compositor and portal services in the order they read each other.
  shift
  pids=()
  cleanup_bus() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
  }
  trap cleanup_bus EXIT
  pipewire >"$VX_SESSION_DIR/pipewire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
  wireplumber >"$VX_SESSION_DIR/wireplumber.log" 2>&1 &
  pids+=($!)
  mutter --headless --virtual-monitor "${VX_WAYLAND_SCREEN:-1920x1080}" --wayland --no-x11 \
    --wayland-display vx-gnome >"$VX_SESSION_DIR/mutter.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 400); do [ -S "$XDG_RUNTIME_DIR/vx-gnome" ] && break; sleep 0.05; done
  if [ ! -S "$XDG_RUNTIME_DIR/vx-gnome" ]; then echo "mutter did not start" >&2; cat "$VX_SESSION_DIR/mutter.log" >&2; exit 1; fi
  export WAYLAND_DISPLAY=vx-gnome
  dbus-update-activation-environment WAYLAND_DISPLAY
  wait_for_name org.gnome.Mutter.ScreenCast || exit 1
  # It reads the monitors from mutter once, when it starts.
  /usr/libexec/xdg-desktop-portal-gnome >"$VX_SESSION_DIR/xdpg.log" 2>&1 &
  pids+=($!)
  wait_for_name org.freedesktop.impl.portal.desktop.gnome || exit 1

  # The grant names the monitor by vendor, product and serial, as mutter reports them.
  monitor=$(gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path /org/gnome/Mutter/DisplayConfig \
    --method org.gnome.Mutter.DisplayConfig.GetCurrentState \
    | sed -n "s/^[^[]*\[(('[^']*', '\([^']*\)', '\([^']*\)', '\([^']*\)').*/\1:\2:\3/p")
  if [ -z "$monitor" ]; then echo "run-in-gnome-session: mutter named no monitor" >&2; exit 1; fi
  grant=$(cat /proc/sys/kernel/random/uuid)
  store=(--session --dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore)
  gdbus call "${store[@]}" --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
    screencast true "$grant" "" "['yes']" >/dev/null || exit 1
  gdbus call "${store[@]}" --method org.freedesktop.impl.portal.PermissionStore.SetValue screencast true "$grant" \
    "<('GNOME', uint32 1, <(int64 0, int64 0, [(uint32 0, uint32 1, <'$monitor'>)])>)>" >/dev/null || exit 1
  export VX_SCREENCAST_GRANT="$grant"
  "$@"
  exit $?
fi

for tool in mutter pipewire wireplumber gdbus /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome; do
  if ! command -v "$tool" >/dev/null; then echo "run-in-gnome-session: $tool is not installed" >&2; exit 1; fi
done

tmp=$(mktemp -d)
mkdir -m 700 "$tmp/runtime"
pids=()
. "$here/end-session.sh"
trap 'end_session "$tmp" "${pids[@]}"' EXIT

# Only the GNOME backend, whatever else is installed; the permission store keeps its tables in the session's folder.
mkdir "$tmp/portals" "$tmp/data"
cp /usr/share/xdg-desktop-portal/portals/gnome.portal "$tmp/portals/"
export XDG_DESKTOP_PORTAL_DIR="$tmp/portals"
export XDG_DATA_HOME="$tmp/data"
export XDG_RUNTIME_DIR="$tmp/runtime"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
export QT_QPA_PLATFORM=${VX_WAYLAND_QPA:-wayland}
# No accessibility bus for the GTK services: nothing here reads it.
export NO_AT_BRIDGE=1 GTK_A11Y=none
export VX_SESSION_DIR="$tmp"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

dbus-run-session -- "$here/run-in-gnome-session.sh" --inside-bus "$@"

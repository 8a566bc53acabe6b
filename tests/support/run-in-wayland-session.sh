#!/usr/bin/env bash
# Runs one test program inside its own headless Wayland session: sway (headless backend, pixman renderer), a
# session D-Bus with PipeWire, WirePlumber and the desktop portals (xdg-desktop-portal with its wlroots backend,
# which never shows a chooser here). Everything started here is ended here, by pid; run it under
# vx-session-reaper for what the bus activates on its own.
#
# sway refuses to run as root: when we are root it runs as an unprivileged system user made for the purpose
# (VX_WAYLAND_USER), and the test reaches its socket through a link in the test's own runtime folder.
#
# Screenshots go through VX_SCREENSHOT_RELAY (the built sessions/vx-screenshot-relay), in front of the wlroots
# backend, which writes every screenshot to the one file /tmp/out.png: the relay gives each session a copy of its
# own and keeps the sessions side by side from writing that file at once.
#
# The test sees WAYLAND_DISPLAY, SWAYSOCK, XDG_CURRENT_DESKTOP=sway and XDG_SESSION_TYPE=wayland; DISPLAY is unset.
# VX_WAYLAND_SCREEN sets the output's size (1920x1080 by default).
set -u
here=$(cd "$(dirname "$0")" && pwd)

. "$here/session-bus-names.sh"
. "$here/wayland-session-user.sh"

if [ "${1:-}" = --inside-bus ]; then
  # Second half, on the session bus: the media and portal services, then the test.
  shift
  pids=()
  cleanup_bus() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
  }
  trap cleanup_bus EXIT
  pipewire >"$VX_SESSION_DIR/pipewire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
  wireplumber >"$VX_SESSION_DIR/wireplumber.log" 2>&1 &
  pids+=($!)
  # Started before anything asks for it, so that it reads our configuration rather than being activated bare.
  /usr/libexec/xdg-desktop-portal-wlr --replace --config="$VX_SESSION_DIR/xdpw.conf" \
    >"$VX_SESSION_DIR/xdpw.log" 2>&1 &
  pids+=($!)
  wait_for_name org.freedesktop.impl.portal.desktop.wlr
  "$VX_SCREENSHOT_RELAY" "$VX_SESSION_DIR" >"$VX_SESSION_DIR/relay.log" 2>&1 &
  pids+=($!)
  if ! wait_for_name org.freedesktop.impl.portal.desktop.vxrelay; then
    cat "$VX_SESSION_DIR/relay.log" >&2
    exit 1
  fi
  # The person at this desk already allowed screenshots once, as a desktop asks the first time.
  dbus-send --session --print-reply --dest=org.freedesktop.impl.portal.PermissionStore \
    /org/freedesktop/impl/portal/PermissionStore org.freedesktop.impl.portal.PermissionStore.SetPermission \
    string:screenshot boolean:true string:screenshot string: array:string:yes >/dev/null 2>&1
  "$@"
  exit $?
fi

tmp=$(mktemp -d)
chmod 755 "$tmp"
mkdir -m 700 "$tmp/runtime"
pids=()
. "$here/end-session.sh"
trap 'end_session "$tmp" "${pids[@]}"' EXIT

for tool in sway pipewire wireplumber /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
  if ! command -v "$tool" >/dev/null; then echo "run-in-wayland-session: $tool is not installed" >&2; exit 1; fi
done
if [ ! -x "${VX_SCREENSHOT_RELAY:-}" ]; then
  echo "run-in-wayland-session: VX_SCREENSHOT_RELAY names no program (the built tests/vx-screenshot-relay)" >&2
  exit 1
fi

screen=${VX_WAYLAND_SCREEN:-1920x1080}
cat >"$tmp/sway.conf" <<EOF
output HEADLESS-1 resolution $screen position 0 0
output * background #000000 solid_color
xwayland disable
default_border none
focus_follows_mouse no
EOF
cat >"$tmp/xdpw.conf" <<EOF
[screencast]
chooser_type=none
output_name=HEADLESS-1
max_fps=30
EOF
chmod 644 "$tmp/sway.conf" "$tmp/xdpw.conf"

sway_env=(env -i PATH=/usr/bin:/bin WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
          WLR_HEADLESS_OUTPUTS=1)
if [ "$(id -u)" -eq 0 ]; then
  user=${VX_WAYLAND_USER:-vellumix-wayland}
  ensure_wayland_user "$user" || exit 1
  mkdir -m 700 "$tmp/sway-runtime"
  chown "$user" "$tmp/sway-runtime"
  runuser -u "$user" -- "${sway_env[@]}" XDG_RUNTIME_DIR="$tmp/sway-runtime" HOME=/nonexistent \
    sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
  sway_runtime="$tmp/sway-runtime"
else
  "${sway_env[@]}" XDG_RUNTIME_DIR="$tmp/runtime" HOME="$HOME" sway -c "$tmp/sway.conf" >"$tmp/sway.log" 2>&1 &
  sway_runtime="$tmp/runtime"
fi
pids+=($!)
socket=""
for _ in $(seq 1 200); do
  socket=$(find "$sway_runtime" -maxdepth 1 -name 'wayland-*' -type s 2>/dev/null | head -n1)
  ipc=$(find "$sway_runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s 2>/dev/null | head -n1)
  [ -n "$socket" ] && [ -n "$ipc" ] && break
  sleep 0.05
done
if [ -z "$socket" ]; then echo "sway did not start" >&2; cat "$tmp/sway.log" >&2; exit 1; fi
[ "$sway_runtime" = "$tmp/runtime" ] || ln -s "$socket" "$tmp/runtime/wayland-vx"

export XDG_RUNTIME_DIR="$tmp/runtime"
export WAYLAND_DISPLAY=$(basename "$socket")
[ "$sway_runtime" = "$tmp/runtime" ] || export WAYLAND_DISPLAY=wayland-vx
export SWAYSOCK="$ipc"
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export QT_QPA_PLATFORM=${VX_WAYLAND_QPA:-wayland}
export VX_SESSION_DIR="$tmp"
unset DISPLAY
# Only the wlroots and GTK portal backends, whichever others are installed (xdg-desktop-portal would otherwise
# prefer the GNOME one for several portals), with screenshots taken through the relay.
mkdir "$tmp/portals"
cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$tmp/portals/"
sed '/^Interfaces=/s/org\.freedesktop\.impl\.portal\.Screenshot;//' /usr/share/xdg-desktop-portal/portals/wlr.portal \
  >"$tmp/portals/wlr.portal"
cat >"$tmp/portals/vxrelay.portal" <<EOF
[portal]
DBusName=org.freedesktop.impl.portal.desktop.vxrelay
Interfaces=org.freedesktop.impl.portal.Screenshot;
UseIn=sway;
EOF
export XDG_DESKTOP_PORTAL_DIR="$tmp/portals"

dbus-run-session -- "$here/run-in-wayland-session.sh" --inside-bus "$@"

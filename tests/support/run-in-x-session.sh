#!/usr/bin/env bash
# Runs one test program inside its own X session: Xvfb (display number chosen by Xvfb), openbox, a tray host
# (VX_TRAY_HOST below) and a session D-Bus. Everything started here is ended here, by pid; run it under
# vx-session-reaper for what the bus activates on its own.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
mkdir -m 700 "$tmp/runtime"
pids=()
. "$here/end-session.sh"
trap 'end_session "$tmp" "${pids[@]}"' EXIT

# VX_XVFB_XTEST=off starts the server without the XTEST extension (no synthetic input); it is on by default.
xtest_flag="+extension"
[ "${VX_XVFB_XTEST:-on}" = off ] && xtest_flag="-extension"
# GLX loads the software OpenGL driver into every server, a seventh of a second's work, for the few tests whose
# window manager draws with OpenGL (mutter): VX_XVFB_GLX=on turns it on for them.
glx_flag="-extension"
[ "${VX_XVFB_GLX:-off}" = on ] && glx_flag="+extension"
# The server writes its display number into a pipe once it takes clients: the script waits on that line, not in
# naps. Opened for reading and writing, so that opening it never blocks; a server that dies first times the wait
# out. Generous bounds: on a busy machine the server and the window manager take their time.
# VX_XVFB_SCREEN sets the screen size (a wide one holds two side-by-side monitors made with xrandr --setmonitor).
mkfifo "$tmp/display"
exec {display_pipe}<>"$tmp/display"
Xvfb -displayfd 3 -screen 0 "${VX_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset "$xtest_flag" XTEST \
  "$glx_flag" GLX 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
display=
read -t 30 -r display <&"$display_pipe"
exec {display_pipe}<&-
if [ -z "$display" ]; then echo "Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; fi
export DISPLAY=":$display"
export XDG_RUNTIME_DIR="$tmp/runtime"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# openbox's stock configuration binds Print and Alt+Print to a screenshot tool; those keys belong to the program
# under test, as they do on a desktop whose own screenshot shortcuts were turned off.
openbox_config=()
if [ -r /etc/xdg/openbox/rc.xml ]; then
  sed '/<keybind key="\(A-\)\{0,1\}Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$tmp/openbox-rc.xml"
  openbox_config=(--config-file "$tmp/openbox-rc.xml")
fi
# Windows mapped before the window manager runs may never be framed or exposed. openbox names its check window on
# the root early in its start, long before it handles windows: a window mapped in between (the test's first, on a
# busy machine) could stay unmapped until some other window came or went. openbox runs its --startup command once it
# has started, and the session goes on then.
mkfifo "$tmp/wm-started"
exec {wm_started}<>"$tmp/wm-started"
openbox --sm-disable "${openbox_config[@]}" --startup "sh -c 'echo started >$tmp/wm-started'" >/dev/null 2>&1 &
pids+=($!)
line=
read -t 60 -r line <&"$wm_started"
exec {wm_started}<&-
if [ "$line" != started ]; then echo "openbox did not start" >&2; exit 1; fi
# VX_TRAY_HOST picks the tray host: trayer (the default), tint2 (a panel whose tray is at its bottom), or none (a
# desktop without a tray, or a test that starts its own hosts).
case "${VX_TRAY_HOST:-trayer}" in
  trayer)
    if command -v trayer >/dev/null; then
      trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
      pids+=($!)
    fi ;;
  tint2)
    # Its settings and icon cache go to the session's own folders, never the user's.
    XDG_CONFIG_HOME="$tmp" XDG_CACHE_HOME="$tmp" tint2 >/dev/null 2>&1 &
    pids+=($!) ;;
  none) ;;
  *) echo "VX_TRAY_HOST: unknown tray host ${VX_TRAY_HOST}" >&2; exit 1 ;;
esac

dbus-run-session -- "$@"

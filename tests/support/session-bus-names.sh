# Sourced by the run-in-*-session.sh scripts, on the session bus they start:
#   wait_for_name <bus name>
# Waits up to 20 s for the name to have an owner, and says on stderr when it does not.
wait_for_name() {
  for _ in $(seq 1 400); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.05
  done
  echo "$(basename "$0" .sh): $1 did not appear on the session bus" >&2
  return 1
}

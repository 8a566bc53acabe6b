# Sourced by run-in-wayland-session.sh and the scripts that run sessions as root:
#   ensure_wayland_user <user>
# Adds the unprivileged user sway runs as when it is missing. Sessions that start at once on a fresh machine add it
# one at a time (a lock on the user list, which no one else can swap for a link): the later ones find it there.
ensure_wayland_user() {
  id "$1" >/dev/null 2>&1 && return 0
  (flock 9 && { id "$1" >/dev/null 2>&1 \
    || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1"; }) 9</etc/passwd
}

# Sourced by the run-in-*-session.sh scripts, whose EXIT trap calls
#   end_session <session folder> [pid...]
# It ends the pids (SIGTERM) and waits for them, unmounts lazily whatever is mounted below the folder, and removes
# the folder. A document portal that the session bus started mounts its file system at runtime/doc and may still
# be running then (the session's subreaper ends it only after this script): with its mount in place the folder
# could not be removed, and once the portal is gone the mount would stay behind, dead.
end_session() {
  local folder=$1 pid point
  shift
  for pid in "$@"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  # Deepest first. /proc/self/mounts writes a space in a path as \040; the session folders never hold one.
  while read -r point; do
    fusermount3 -u -z "$point" 2>/dev/null || fusermount -u -z "$point" 2>/dev/null || umount -l "$point" 2>/dev/null
  done < <(awk -v below="$folder/" 'index($2, below) == 1 { print $2 }' /proc/self/mounts | sort -r)
  rm -rf "$folder"
}

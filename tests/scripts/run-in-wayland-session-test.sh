#!/usr/bin/env bash
# Nothing the session started outlives it (session-leftovers.sh), sessions side by side each take their own
# screen in their screenshots (screenshots-side-by-side.sh), and sessions started at once on a fresh machine all
# start (sessions-on-a-fresh-machine.sh).
here=$(dirname "$0")
"$here/session-leftovers.sh" "$@"
leftovers=$?
"$here/screenshots-side-by-side.sh" "$@"
sideBySide=$?
"$here/sessions-on-a-fresh-machine.sh" "$@"
exit $((leftovers || sideBySide || $?))

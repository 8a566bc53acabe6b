#!/usr/bin/env bash
# Nothing the session started outlives it (session-leftovers.sh), and sessions side by side each take their own
# screen in their screenshots (screenshots-side-by-side.sh).
here=$(dirname "$0")
"$here/session-leftovers.sh" "$@"
leftovers=$?
"$here/screenshots-side-by-side.sh" "$@"
exit $((leftovers || $?))

#!/usr/bin/env bash
# Nothing the session started outlives it (session-leftovers.sh).
exec "$(dirname "$0")/session-leftovers.sh" "$@"

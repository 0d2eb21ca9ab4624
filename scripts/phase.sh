#!/usr/bin/env bash
# phase.sh NAME COMMAND [ARG...]: runs COMMAND and then says how long it took
# (or that it failed, and after how long), so that `make test` shows where
# its time goes. COMMAND's exit status is the script's.
set -uo pipefail
name="${1:?usage: phase.sh NAME COMMAND [ARG...]}"
shift
start=$SECONDS
"$@"
status=$?
if [ "$status" -eq 0 ]; then
  echo "phase: $name: $* took $((SECONDS - start)) s"
else
  echo "phase: $name: $* FAILED (status $status) after $((SECONDS - start)) s" >&2
fi
exit "$status"

#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross build's test emulator
# (CMAKE_CROSSCOMPILING_EMULATOR). Uses its own prefix, made once on first use
# by scripts/wine-prefix.sh; the environment is scripts/wine-env.sh's.
#   WINEPREFIX  the prefix to use (default: <repo>/build/wineprefix)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"

"$ROOT/scripts/wine-prefix.sh"

# The program's output goes through files, passed on once it has ended: the
# prefix's own processes (its server, explorer, services), started by this
# run, inherit its stdout and stderr and keep them open for seconds after the
# program is gone, and whoever reads them (ctest) would wait that long.
out="$(mktemp)"
err="$(mktemp)"
pass_output() {
  cat "$out"
  cat "$err" >&2
  rm -f "$out" "$err"
}
trap 'pass_output; exit 143' TERM
trap 'pass_output; exit 130' INT
status=0
wine "$@" >"$out" 2>"$err" || status=$?
trap - TERM INT
pass_output
exit "$status"

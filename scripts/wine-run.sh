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
# Wine 8's loader itself sometimes dies of a segmentation fault as a process
# ends, under load, after the program's own work and output are complete
# (seen about once in 1,500 test processes on 15 busy cores). Its status is
# then 139, which no Windows program gives (a crashing program ends with its
# exception's code): that run is said and made once more, and the second
# status stands, so a program that really fails still fails.
if [ "$status" -eq 139 ] && [ -z "${DODO_NO_WINE_CRASH_RETRY:-}" ]; then
  pass_output
  echo "wine-run: Wine died of a segmentation fault (status 139) running $*; running it once more" >&2
  out="$(mktemp)"
  err="$(mktemp)"
  status=0
  wine "$@" >"$out" 2>"$err" || status=$?
fi
trap - TERM INT
pass_output
exit "$status"

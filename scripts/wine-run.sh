#!/usr/bin/env bash
# Runs a Windows program under Wine: the cross build's test emulator
# (CMAKE_CROSSCOMPILING_EMULATOR). Uses its own prefix, made once on first use.
#   WINEPREFIX  the prefix to use (default: <repo>/build/wineprefix)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: they cannot be downloaded here and nothing needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The stamp is written only once the prefix is complete: a run that starts
# while another is still making it waits on the lock.
READY="$WINEPREFIX/.prefix-ready"
if [ ! -f "$READY" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Parallel test runs must not make the same prefix at once.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$READY" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$READY"
  fi
  flock -u 9
  exec 9>&-
fi

exec wine "$@"

#!/bin/bash
# Two builds of the library in turn over one folder, each in a Wine process of
# its own: dll_bench.exe and NViewLib.dll from DIR_A, then from DIR_B, ROUNDS
# times, in the benchmark's prefix. Prints each run's totals (load_ms,
# save_ms); the outputs are deleted before every run.
#
#   bench/dll_pair.sh ROUNDS DIR_A DIR_B FOLDER [PATTERN]
#
# FOLDER holds the sources only (e.g. build/bench-wine/mixed after
# bench/run-wine.sh); PATTERN defaults to "*".
set -euo pipefail
[ $# -ge 4 ] || { sed -n 2,10p "$0" >&2; exit 2; }
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
rounds="$1" a="$2" b="$3" folder="$(cd "$4" && pwd)" pattern="${5:-*}"
export WINEPREFIX="$ROOT/build/wineprefix-bench" WINEDEBUG=-all
(wineserver -p </dev/null >/dev/null 2>&1 &)  # kept up between the runs, as a session keeps it
sleep 0.5
# The prefix's service processes start with the first program and keep its
# output open: let them start with one that has none.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
for _ in $(seq "$rounds"); do
  for dir in "$a" "$b"; do
    rm -f "$folder"/*.jpg
    printf '%s ' "$dir"
    wine "$dir/dll_bench.exe" "Z:${folder//\//\\}" "$pattern" </dev/null 2>&1 | grep '^files'
  done
done
rm -f "$folder"/*.jpg

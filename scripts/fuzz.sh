#!/usr/bin/env bash
# fuzz.sh SECONDS: runs every decoder's fuzz target (build/fuzz/fuzz/*_fuzzer,
# from the `fuzz` preset) for SECONDS each, all at once. Seeds: the picture
# files of the public test suites in tests/data with the format's
# extensions, and tests/regressions/<format>/. New inputs gather in
# build/fuzz-corpus/<format>; a crash leaves its input in
# build/fuzz-artifacts/<format>/, to be kept as a regression file.
# Fails when any target finds a crash or cannot run.
#
# Long campaigns: FUZZ_WORKERS=3 runs each target on that many processes
# (libFuzzer's fork mode, which carries on past a crash and keeps every
# crashing input), FUZZ_ONLY="gif jpeg" runs only those targets; both work
# through `make fuzz`. Each target's executions are counted from its log.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:?usage: fuzz.sh SECONDS}"
FUZZERS="${DODO_FUZZ_BUILD:-$ROOT/build/fuzz}/fuzz"
TESTDATA="${DODO_TESTDATA_DIR:-$ROOT/tests/data}"
WORK="$ROOT/build"
WORKERS="${FUZZ_WORKERS:-1}"
ONLY="${FUZZ_ONLY:-}"

extensions_of() {
  case "$1" in
    bmp) echo "bmp dib rle" ;;
    jpeg) echo "jpg jpeg" ;;
    *) echo "$1" ;;
  esac
}

# Copies a format's seed files into one folder, so that libFuzzer reads them
# as a plain corpus.
gather_seeds() {
  local format="$1" seeds="$2" ext
  rm -rf "$seeds"
  mkdir -p "$seeds"
  if [ -d "$TESTDATA" ]; then
    for ext in $(extensions_of "$format"); do
      find "$TESTDATA" -type f -iname "*.$ext" -print0 |
        while IFS= read -r -d '' file; do
          cp "$file" "$seeds/$(printf '%s' "$file" | md5sum | cut -c1-16).$ext"
        done
    done
  fi
  if [ -d "$ROOT/tests/regressions/$format" ]; then
    cp "$ROOT/tests/regressions/$format"/* "$seeds/" 2>/dev/null || true
  fi
}

shopt -s nullglob
targets=("$FUZZERS"/*_fuzzer)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz targets in $FUZZERS (build the fuzz preset first)" >&2
  exit 1
fi

mkdir -p "$WORK/fuzz-logs"
# Crashing inputs of this run are those newer than this mark.
started="$WORK/fuzz-logs/.started"
touch "$started"
pids=()
names=()
for target in "${targets[@]}"; do
  name="$(basename "$target" _fuzzer)"
  if [ -n "$ONLY" ] && [[ " $ONLY " != *" $name "* ]]; then continue; fi
  fork=()
  [ "$WORKERS" -gt 1 ] && fork=(-fork="$WORKERS" -ignore_crashes=1)
  corpus="$WORK/fuzz-corpus/$name"
  seeds="$WORK/fuzz-seeds/$name"
  artifacts="$WORK/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  gather_seeds "$name" "$seeds"
  echo "fuzz: $name for ${SECONDS_EACH}s ($(find "$seeds" -type f | wc -l) seeds)"
  "$target" "$corpus" "$seeds" "${fork[@]}" \
    -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 \
    >"$WORK/fuzz-logs/$name.log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  log="$WORK/fuzz-logs/$name.log"
  if wait "${pids[$i]}"; then
    # One process prints its final count; fork mode its running total.
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    [ -n "$runs" ] || runs="$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -1)"
    crashes="$(find "$WORK/fuzz-artifacts/$name" -type f -name 'crash-*' -newer "$started" | wc -l)"
    if [ "$crashes" -gt 0 ]; then
      failed=1
      echo "fuzz: $name FAILED: $crashes crashing inputs in $WORK/fuzz-artifacts/$name/" >&2
      continue
    fi
    echo "fuzz: $name passed, ${runs:-?} inputs run"
  else
    failed=1
    echo "fuzz: $name FAILED (log: $log, inputs: $WORK/fuzz-artifacts/$name/)" >&2
    tail -40 "$log" >&2
  fi
done
exit "$failed"

#!/usr/bin/env bash
# make lint: the formatting check, clang-tidy over the native build and the
# layer check. Any finding fails, and every finding is printed once.
#
#   scripts/lint.sh [format|tidy|layers]...   (default: all three)
#
# LINT_JOBS sets how many clang-tidy processes run at once (default 4).
# CLANG_FORMAT and CLANG_TIDY name the tools (default clang-format, clang-tidy;
# the check set is written for version 14).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD

JOBS=${LINT_JOBS:-4}
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
CLANG_TIDY=${CLANG_TIDY:-clang-tidy}
BUILD=build/native
# Sources we did not write keep their own style; none are in the tree today.
THIRD_PARTY='^(third_party|external)/'

failed=()

cxx_files() {
  git ls-files -- '*.cpp' '*.cc' '*.h' '*.hpp' | grep -Ev "$THIRD_PARTY" || true
}

run_format() {
  echo "== clang-format: every C++ file in the repository"
  local out
  if ! out=$(cxx_files | xargs -r "$CLANG_FORMAT" --dry-run -Werror 2>&1); then
    echo "$out" | grep -E '^[^ ].*: error:' | sed 's/: error: code should be clang-formatted.*//' | sort -u |
      sed 's/^/  not formatted: /'
    echo "  fix: clang-format -i FILE (the repository's .clang-format)"
    failed+=(format)
  fi
}

run_tidy() {
  echo "== clang-tidy: the native build"
  # The native preset writes compile_commands.json; (re)configure so that new
  # sources are in it. Generated headers are not needed: clang-tidy only parses.
  cmake --preset native >/dev/null
  local files report
  files=$(mktemp) report=$(mktemp)
  python3 - "$ROOT" "$BUILD/compile_commands.json" "$THIRD_PARTY" >"$files" <<'EOF'
import json, os, re, sys
root, db, third = sys.argv[1], sys.argv[2], re.compile(sys.argv[3])
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("..") or rel.startswith("build/") or third.search(rel) or path in seen:
        continue
    seen.add(path)
    print(path)
EOF
  # Our own headers are checked wherever a source includes them; GoogleTest's,
  # the system's and the build tree's are not (llvm's regex has no lookahead).
  local filter="^${ROOT}/([^b]|b[^u])" status=0
  xargs -r -P "$JOBS" -n 1 "$CLANG_TIDY" -p "$BUILD" --quiet --header-filter="$filter" <"$files" >"$report" 2>&1 ||
    status=$?
  # Each header finding appears once per including source: print each once.
  local findings
  findings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error):' "$report" | sed "s#^${ROOT}/##" | sort -u || true)
  if [ -n "$findings" ]; then
    echo "$findings" | sed 's/^/  /'
    echo "  $(echo "$findings" | wc -l) finding(s); details: $CLANG_TIDY -p $BUILD FILE"
    failed+=(tidy)
  elif [ $status -ne 0 ]; then
    sed 's/^/  /' "$report"
    echo "  clang-tidy failed (status $status) without a finding"
    failed+=(tidy)
  fi
  echo "  $(wc -l <"$files") sources checked"
  rm -f "$files" "$report"
}

run_layers() {
  echo "== layer check"
  # The same check ctest runs (tests/CMakeLists.txt): any include edge against
  # the layers, named.
  python3 scripts/check-layers.py "$ROOT" | sed 's/^/  /' || failed+=(layers)
}

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(format tidy layers)
for step in "${steps[@]}"; do
  case $step in
    format) run_format ;;
    tidy) run_tidy ;;
    layers) run_layers ;;
    *) echo "lint.sh: unknown step '$step' (format, tidy, layers)" >&2; exit 2 ;;
  esac
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "make lint: FAILED (${failed[*]})"
  exit 1
fi
echo "make lint: no findings"

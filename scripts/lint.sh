#!/usr/bin/env bash
# make lint: the formatting check, clang-tidy over the native and the Windows
# builds, and the layer check. Any finding fails, and every finding is printed once.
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
WIN_BUILD=build/win32
# Checks of .clang-tidy turned off for the sources only the Windows build
# compiles, each for one reason, all of them the Win32 API's own shapes:
#   readability-implicit-bool-conversion  the API answers success as a BOOL, an LRESULT or a DWORD of
#                                         flags, documented as "nonzero"; `if (!DeleteFileW(...))` says it
#   misc-misplaced-const                  HANDLE, HWND, HBITMAP, ... are opaque pointer typedefs: `const
#                                         HANDLE` is a handle that does not change, which is what is meant
#   performance-no-int-to-ptr             the API carries pointers and handles in integers (LPARAM,
#                                         LONG_PTR, INVALID_HANDLE_VALUE, MAKEINTRESOURCE)
WIN32_TIDY_EXCEPTIONS=-readability-implicit-bool-conversion,-misc-misplaced-const,-performance-no-int-to-ptr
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

# The sources of one build's compile_commands.json that are ours, one a line,
# leaving out those listed in the file $3 (checked in another build already).
our_sources() {
  python3 - "$ROOT" "$1" "$THIRD_PARTY" "$2" <<'EOF2'
import json, os, re, sys
root, db, third, skip = sys.argv[1], sys.argv[2], re.compile(sys.argv[3]), sys.argv[4]
done = set(open(skip).read().split()) if skip else set()
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("..") or rel.startswith("build/") or third.search(rel) or path in seen or path in done:
        continue
    seen.add(path)
    print(path)
EOF2
}

# The Windows build's compiler is MinGW's GCC; clang-tidy parses its sources
# as clang would for that target, with MinGW's headers and GCC's libstdc++
# (the same headers the build uses, asked of the compiler itself).
mingw_tidy_args() {
  local cxx target
  cxx=$(python3 -c 'import json,sys; print(next(e["command"].split()[0] for e in json.load(open(sys.argv[1]))
                                                if e["file"].endswith(".cpp")))' "$1")
  target=$(basename "$cxx" | sed -E 's/-g\+\+(-[a-z0-9]+)?$//')
  echo "--extra-arg-before=--target=$target --extra-arg=-nostdinc++ --extra-arg=--sysroot=/usr/$target"
  echo | "$cxx" -x c++ -E -v - 2>&1 | sed -n '/search starts here:/,/End of search/p' | grep '/c++' |
    sed 's/^ *//; s/^/--extra-arg=-isystem/'
}

# Runs clang-tidy over the listed sources of one build; findings go to $REPORT.
tidy_sources() {
  local build=$1 files=$2 extra=$3 status=0
  # Our own headers are checked wherever a source includes them; GoogleTest's,
  # the system's and the build tree's are not (llvm's regex has no lookahead).
  local filter="^${ROOT}/([^b]|b[^u])"
  # shellcheck disable=SC2086 # the extra arguments are words
  xargs -r -P "$JOBS" -n 1 "$CLANG_TIDY" -p "$build" --quiet --header-filter="$filter" $extra <"$files" >>"$REPORT" 2>&1 ||
    status=$?
  return $status
}

run_tidy() {
  echo "== clang-tidy: the native build and the Windows build"
  # Each preset writes compile_commands.json; (re)configure so that new
  # sources are in it. Generated headers are not needed: clang-tidy only parses.
  cmake --preset native >/dev/null
  cmake --preset win32 >/dev/null
  local native win32 status=0
  native=$(mktemp) win32=$(mktemp) REPORT=$(mktemp)
  our_sources "$BUILD/compile_commands.json" "" >"$native"
  # Each source once: what the native build compiles is checked there; the
  # Windows build adds its win32/ folders and the tests under Wine.
  our_sources "$WIN_BUILD/compile_commands.json" "$native" >"$win32"
  tidy_sources "$BUILD" "$native" "" || status=$?
  tidy_sources "$WIN_BUILD" "$win32" "--checks=$WIN32_TIDY_EXCEPTIONS $(mingw_tidy_args "$WIN_BUILD/compile_commands.json" |
    tr '\n' ' ')" || status=$?
  # Each header finding appears once per including source: print each once.
  local findings
  findings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error):' "$REPORT" | sed "s#^${ROOT}/##" | sort -u || true)
  if [ -n "$findings" ]; then
    echo "$findings" | sed 's/^/  /'
    echo "  $(echo "$findings" | wc -l) finding(s); details: $CLANG_TIDY -p $BUILD FILE (or -p $WIN_BUILD, see lint.sh)"
    failed+=(tidy)
  elif [ $status -ne 0 ]; then
    sed 's/^/  /' "$REPORT"
    echo "  clang-tidy failed (status $status) without a finding"
    failed+=(tidy)
  fi
  echo "  $(wc -l <"$native") sources checked in the native build, $(wc -l <"$win32") more in the Windows build"
  rm -f "$native" "$win32" "$REPORT"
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

#!/usr/bin/env bash
# headless_run_test.sh REPO HEADLESS_RUN WORK: `make run` without a display
# (scripts/run.sh on a private Xvfb, watched by headless_run.exe) ends by
# itself and says what it did, in three runs:
#   demo        the seven demo pictures: each picture that is not a JPEG has
#               its JPEG beside it, of the same pixels (against netpbm's
#               decoding), the JPEG source is left as it was; the lines name
#               the six and the window's screenshot;
#   setup mode  a screenshot of the window, the window closed, "done";
#   overwrite   single-file mode converting at once, over an output that
#               exists: the question printed, shot and answered with its
#               default button ("Yes"), the output replaced;
#   timeout     a program that does not end is ended after the time limit.
# Each run has a prefix (from the template) and folder of its own under WORK
# and must end well within its time limit; the prefixes go when all passed.
set -euo pipefail

REPO="${1:?usage: headless_run_test.sh REPO HEADLESS_RUN WORK}"
export DODO_HEADLESS_RUN="${2:?}"
WORK="${3:?}"
LIMIT=240
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_line OUTPUT PATTERN: OUTPUT has a line matching the extended regex.
expect_line() {
  grep -Eq -- "$2" <<<"$1" || fail "no line matching '$2' in:"$'\n'"$1"
}

# run_headless NAME ARGS: runs `make run ARGS=...`'s script without a display,
# in the prefix WORK/NAME/wineprefix, and prints what it printed.
run_headless() {
  local name="$1" args="$2" status=0 output
  mkdir -p "$WORK/$name"
  output="$(env -u DISPLAY WINEPREFIX="$WORK/$name/wineprefix" DODO_DEMO_WINEPREFIX="$WORK/$name/wineprefix" \
    DODO_RUN_DIR="$WORK/$name/run" RUN_TIMEOUT=120 timeout "$LIMIT" "$REPO/scripts/run.sh" "$args" 2>&1)" ||
    status=$?
  [ "$status" -eq 0 ] || fail "$name: run.sh ended with status $status"
  printf '%s\n' "$output"
}

# same_pixels JPEG REFERENCE_PPM: within what JPEG at quality 85 changes on
# these sharp-edged drawings (about 0.03 of the range; the picture upside
# down is 0.35 away, the next kind's colours 0.19).
same_pixels() {
  local error
  # compare's status says the pictures differ at all, which JPEG's always do.
  error="$({ /usr/bin/compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')"
  [ -n "$error" ] && awk -v e="$error" 'BEGIN { exit !(e < 0.06) }' ||
    fail "$(basename "$1") differs from its picture (normalised RMSE ${error:-unknown})"
}

rm -rf "$WORK"
mkdir -p "$WORK"

# The demo: batch mode over one picture of each kind.
out="$(run_headless demo demo)"
echo "$out"
demo="$WORK/demo/run/demo"
declare -A reference=(
  [bmp]=bmptopnm [dib]=bmptopnm [rle]=bmptopnm [gif]=giftopnm [pcx]=pcxtoppm [tga]=tgatoppm
)
for kind in "${!reference[@]}"; do
  jpeg="$demo/sample-$kind.jpg"
  if [ ! -f "$jpeg" ]; then
    fail "demo: sample-$kind.jpg was not written"
    continue
  fi
  "${reference[$kind]}" "$demo/sample-$kind.$kind" >"$WORK/demo/sample-$kind.ppm" 2>/dev/null
  same_pixels "$jpeg" "$WORK/demo/sample-$kind.ppm"
  expect_line "$out" "^run: wrote $demo/sample-$kind.jpg \([0-9]+ bytes\)$"
done
# Under "All formats" a JPEG source is left as it was.
cmp -s "$demo/sample-jpg.jpg" "$REPO/tests/data/demo/sample-jpg.jpg" || fail "demo: sample-jpg.jpg was changed"
expect_line "$out" "^run: done: 6 JPEG files written in $demo$"
expect_line "$out" "^run: the window is shown; screenshot: $WORK/demo/run/screenshots/01-window.png$"
[ -s "$WORK/demo/run/screenshots/01-window.png" ] || fail "demo: no screenshot of the window"

# Setup mode: nothing to convert; the window is shot and closed.
out="$(run_headless setup "")"
echo "$out"
expect_line "$out" "^run: the window is shown; screenshot: $WORK/setup/run/screenshots/01-window.png$"
expect_line "$out" "^run: setup mode: .*closed it"
expect_line "$out" "^run: done: setup mode converts nothing$"
/usr/bin/identify "$WORK/setup/run/screenshots/01-window.png" >/dev/null 2>&1 || fail "setup: the screenshot is no picture"

# The overwrite question, in single-file mode converting at once.
# The folder's name has blanks: the path reaches the program as typed.
pictures="$WORK/overwrite/my  pictures"
mkdir -p "$pictures"
cp "$REPO/tests/data/demo/sample-gif.gif" "$pictures/cat.gif"
printf 'an older cat.jpg' >"$pictures/cat.jpg"
WINEPREFIX="$WORK/overwrite/wineprefix" "$REPO/scripts/wine-run.sh" reg add 'HKCU\Software\jex\dodozuzado' \
  /v DefaultQuality /d 1 /f >/dev/null 2>&1
WINEPREFIX="$WORK/overwrite/wineprefix" wineserver -w
out="$(run_headless overwrite "/$pictures/cat.gif")"
echo "$out"
expect_line "$out" "^run: message box \"Output File Exists\": .*cat\.jpg Press 'Yes' to overwrite"
expect_line "$out" "^run: screenshot of the message box: $WORK/overwrite/run/screenshots/0[12]-message.png$"
expect_line "$out" "^run: answered \"Yes\", the box's default button"
expect_line "$out" "^run: wrote $pictures/cat.jpg \([0-9]+ bytes\)$"
giftopnm "$pictures/cat.gif" >"$WORK/overwrite/cat.ppm" 2>/dev/null
same_pixels "$pictures/cat.jpg" "$WORK/overwrite/cat.ppm"
ls "$WORK"/overwrite/run/screenshots/0?-message.png >/dev/null 2>&1 || fail "overwrite: no screenshot of the question"

# A program that never ends by itself is ended after the time limit (here
# Wine's notepad, which shows no window the watcher knows).
status=0
start=$(date +%s)
out="$(env -u DISPLAY WINEPREFIX="$WORK/setup/wineprefix" \
  DODO_RUN_TAIL="" timeout "$LIMIT" "$REPO/scripts/with-xvfb.sh" bash -c \
  '"$2" "$0" "$1" "C:\\windows\\notepad.exe" 5; status=$?; wineserver -k; exit $status' \
  "$DODO_HEADLESS_RUN" "$WORK/setup/run/screenshots" "$REPO/scripts/wine-run.sh" 2>&1)" || status=$?
echo "$out"
[ "$status" -eq 1 ] || fail "timeout: the watcher ended with status $status, not 1"
[ $(($(date +%s) - start)) -lt 100 ] || fail "timeout: a 5 s limit took $(($(date +%s) - start)) s"
expect_line "$out" "^run: gave up after 5 s with the program still running; ended it$"

if [ "$failures" -gt 0 ]; then
  echo "headless run: $failures check(s) failed; the prefixes are kept in $WORK for a look" >&2
  exit 1
fi
# Passed: the prefixes go.
for prefix in "$WORK"/*/wineprefix; do
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix" "$prefix.lock"
done
echo "headless run: all checks passed"

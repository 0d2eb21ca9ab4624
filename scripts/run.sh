#!/usr/bin/env bash
# Runs dist/dodozuzado.exe under Wine in the project's prefix (build/wineprefix,
# or $WINEPREFIX), with $ARGS (or the arguments) as its command-line text:
#   (empty)            setup mode
#   /home/me/cat.gif   single-file mode on that file
#   ?/home/me/pics     batch mode on that folder
#   demo               batch mode on a copy of tests/data/demo (one picture of
#                      each kind), in a prefix of its own (build/wineprefix-demo)
#                      whose settings convert every kind at once
# A Linux path after the leading "/" or "?" is turned into the path Wine shows
# the program (winepath -w); a Windows path (C:\..., Z:\...) is left as it is.
# The program runs from a copy in build/run (or $DODO_RUN_DIR), so that "Save
# and Install", which moves the library out of the program's folder, leaves
# dist/ as built.
#
# With an X display the program is simply started there. Without one it runs
# on a private Xvfb, watched by headless_run.exe (tests/e2e/headless), which
# does what nobody can do on that screen: it saves screenshots of the window
# and of each message box in build/run/screenshots, prints each box's text and
# answers it with its default button, presses "Save as JPG" or "Convert" where
# the stored settings do not convert at once, closes the window when the work
# is done (at once in setup mode), and ends with what was written. The demo
# always runs that way. RUN_TIMEOUT (seconds, default 120) bounds such a run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
text="${ARGS-}"
[ "$#" -gt 0 ] && text="$*"

if [ "$text" = demo ]; then
  export WINEPREFIX="${DODO_DEMO_WINEPREFIX:-$ROOT/build/wineprefix-demo}"
fi
# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
RUN="${DODO_RUN_DIR:-$ROOT/build/run}"
WATCHER="${DODO_HEADLESS_RUN:-$ROOT/build/win32/tests/e2e/headless_run.exe}"

# Every Wine call of this run, winepath's included, needs the same display: a
# program started without one leaves the prefix's desktop without a screen for
# the programs that follow it.
if [ -z "${DODO_RUN_ON_DISPLAY:-}" ] && ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  echo "run: no X display; running on a private Xvfb, where nobody can see or click: the run is watched" \
    "(screenshots, message boxes answered with their default button)"
  DODO_RUN_ON_DISPLAY=private exec "$ROOT/scripts/with-xvfb.sh" "$0" "$text"
fi
headless=""
[ "${DODO_RUN_ON_DISPLAY:-}" = private ] && headless=1

for file in dodozuzado.exe NViewLib.dll; do
  [ -f "$ROOT/dist/$file" ] || { echo "run: dist/$file is missing (make dist builds it)" >&2; exit 1; }
done
"$ROOT/scripts/wine-prefix.sh"

windows_path() {
  case "$1" in
    [A-Za-z]:*) printf '%s' "$1" ;;
    *) winepath -w "$1" 2>/dev/null ;;
  esac
}

rm -rf "$RUN/screenshots"
mkdir -p "$RUN/screenshots"
cp "$ROOT/dist/dodozuzado.exe" "$ROOT/dist/NViewLib.dll" "$RUN/"

if [ "$text" = demo ]; then
  # A fresh copy each time, so every demo converts the same seven pictures,
  # and settings that take every kind and do not ask before replacing a file;
  # the batch waits for "Convert", which the watcher presses once it has the
  # window's picture.
  rm -rf "$RUN/demo"
  mkdir -p "$RUN/demo"
  cp "$ROOT"/tests/data/demo/sample-* "$RUN/demo/"
  key='HKCU\Software\jex\dodozuzado'
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  for setting in "DefaultQuality=0" "LastQualityUsed=85" "LastBatchType=*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle" \
    "DefaultBatchType=0" "PromptBatchOverwrite=1"; do
    wine reg add "$key" /v "${setting%%=*}" /t REG_SZ /d "${setting#*=}" /f >/dev/null 2>&1
  done
  echo "run: demo: converting $RUN/demo ($(cd "$RUN/demo" && echo *)) in batch mode, every kind at quality 85"
  text="?$RUN/demo"
  headless=1
fi

case "$text" in
  "") tail="" ;;
  \?*) tail="?$(windows_path "${text:1}")" ;;
  //*) tail="/$(windows_path "${text:1}")" ;;
  /[A-Za-z]:*) tail="$text" ;;
  /*) tail="/$(windows_path "$text")" ;;  # the "/" both selects the mode and begins the path
  *) if [ -e "$text" ]; then tail="$(windows_path "$text")"; else tail="$text"; fi ;;
esac

cd "$RUN"
echo "run: dodozuzado.exe ${tail:-(setup mode)}"

if [ -z "$headless" ]; then
  # Wine quotes an argument that holds blanks; passed word by word, the text
  # reaches the program as typed, as Explorer passes a path.
  set -f
  read -r -a words <<<"$tail"
  set +f
  exec wine "$RUN/dodozuzado.exe" "${words[@]}"
fi

[ -f "$WATCHER" ] || { echo "run: $WATCHER is missing (make run builds it)" >&2; exit 1; }
if [ "${DODO_RUN_ON_DISPLAY:-}" = private ]; then
  # No window manager draws captions and borders there: Wine draws them for
  # the program, as Windows would, for this run only.
  decoration='HKCU\Software\Wine\AppDefaults\dodozuzado.exe\X11 Driver'
  wine reg add "$decoration" /v Decorated /d N /f >/dev/null 2>&1
  wine reg add "$decoration" /v Managed /d N /f >/dev/null 2>&1
  trap 'wine reg delete "$decoration" /f >/dev/null 2>&1 || true' EXIT
fi
status=0
DODO_RUN_TAIL="$tail" wine "$WATCHER" "$RUN/screenshots" "$(windows_path "$RUN/dodozuzado.exe")" \
  "${RUN_TIMEOUT:-120}" || status=$?
# The prefix's own processes would outlive the private display and keep this
# run's output open.
if [ "${DODO_RUN_ON_DISPLAY:-}" = private ]; then
  wine reg delete "$decoration" /f >/dev/null 2>&1 || true
  trap - EXIT
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
fi
for bitmap in "$RUN"/screenshots/*.bmp; do
  [ -f "$bitmap" ] || continue
  /usr/bin/convert "$bitmap" "${bitmap%.bmp}.png" && rm -f "$bitmap"
done
exit "$status"

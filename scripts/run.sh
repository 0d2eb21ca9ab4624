#!/usr/bin/env bash
# Runs dist/dodozuzado.exe under Wine in the project's prefix (build/wineprefix,
# or $WINEPREFIX), with $ARGS (or the arguments) as its command-line text:
#   (empty)            setup mode
#   /home/me/cat.gif   single-file mode on that file
#   ?/home/me/pics     batch mode on that folder
# A Linux path after the leading "/" or "?" is turned into the path Wine shows
# the program (winepath -w); a Windows path (C:\..., Z:\...) is left as it is.
# The program runs from a copy in build/run, so that "Save and Install", which
# moves the library out of the program's folder, leaves dist/ as built.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
text="${ARGS-}"

# Every Wine call of this run, winepath's included, needs the same display: a
# program started without one leaves the prefix's desktop without a screen for
# the programs that follow it.
if [ "${1:-}" != "--on-display" ] && ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  echo "run: no X display; running on a private Xvfb, where the window cannot be seen" >&2
  exec "$ROOT/scripts/with-xvfb.sh" "$0" --on-display "$@"
fi
[ "${1:-}" = "--on-display" ] && shift
[ "$#" -gt 0 ] && text="$*"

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

case "$text" in
  "") tail="" ;;
  \?*) tail="?$(windows_path "${text:1}")" ;;
  //*) tail="/$(windows_path "${text:1}")" ;;
  /[A-Za-z]:*) tail="$text" ;;
  /*) tail="/$(windows_path "$text")" ;;  # the "/" both selects the mode and begins the path
  *) if [ -e "$text" ]; then tail="$(windows_path "$text")"; else tail="$text"; fi ;;
esac

RUN="$ROOT/build/run"
mkdir -p "$RUN"
cp "$ROOT/dist/dodozuzado.exe" "$ROOT/dist/NViewLib.dll" "$RUN/"
cd "$RUN"

# Wine quotes an argument that holds blanks; passed word by word, the text
# reaches the program as typed, as Explorer passes a path.
set -f
read -r -a words <<<"$tail"
set +f
echo "run: dodozuzado.exe ${tail:-(setup mode)}"
exec wine "$RUN/dodozuzado.exe" "${words[@]}"

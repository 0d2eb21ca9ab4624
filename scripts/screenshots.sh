#!/usr/bin/env bash
# Takes the README's pictures of the window: docs/setup-mode.png,
# docs/single-file-mode.png and docs/batch-mode.png. Runs dist/dodozuzado.exe
# in each mode on a private Xvfb, in a prefix of its own
# (build/wineprefix-screenshots), where Wine draws the caption and borders
# itself, as no window manager runs there.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" != "--on-display" ]; then
  # Always a display of our own, never the user's desktop.
  exec env -u DISPLAY "$ROOT/scripts/with-xvfb.sh" "$0" --on-display
fi

export WINEPREFIX="$ROOT/build/wineprefix-screenshots"
# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
CONVERT=/usr/bin/convert   # Debian's ImageMagick (a stand-in may come first on PATH)
IMPORT=/usr/bin/import
WORK="$ROOT/build/screenshots"

[ -f "$ROOT/dist/dodozuzado.exe" ] && [ -f "$ROOT/dist/NViewLib.dll" ] ||
  { echo "screenshots: build dist/ first (make dist)" >&2; exit 1; }
"$ROOT/scripts/wine-prefix.sh"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg delete 'HKCU\Software\jex' /f >/dev/null 2>&1 || true

rm -rf "$WORK"
mkdir -p "$WORK/program" "$WORK/pictures"
cp "$ROOT/dist/dodozuzado.exe" "$ROOT/dist/NViewLib.dll" "$WORK/program/"
"$CONVERT" rose: -resize 200% "BMP3:$WORK/pictures/rose.bmp"
"$CONVERT" logo: -resize 25% "$WORK/pictures/logo.gif"
pictures="$(winepath -w "$WORK/pictures")"

# shot NAME TAIL: starts the program with the command-line text TAIL, waits
# for its window, and captures it once two captures in a row agree (the
# window has finished painting).
shot() {
  local name="$1" tail="$2" window previous="" current i
  local out="$ROOT/docs/$name.png"
  (cd "$WORK/program" && exec wine dodozuzado.exe $tail) >/dev/null 2>&1 &
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^DODOzuzado$' | head -1)"
  [ -n "$window" ] || { echo "screenshots: no window for $name" >&2; exit 1; }
  for i in $(seq 1 50); do
    "$IMPORT" -window "$window" "$WORK/$name.png"
    current="$(md5sum <"$WORK/$name.png")"
    [ "$current" = "$previous" ] && break
    previous="$current"
    sleep 0.2
  done
  "$CONVERT" "$WORK/$name.png" -strip "$out"
  wineserver -k
  wineserver -w
  echo "screenshots: $out ($(identify -format '%wx%h' "$out"))"
}

mkdir -p "$ROOT/docs"
shot setup-mode ""
shot single-file-mode "/$pictures\\rose.bmp"
shot batch-mode "?$pictures"

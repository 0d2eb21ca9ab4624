#!/usr/bin/env bash
# Makes the project's Wine prefix, once: <repo>/build/wineprefix, or $WINEPREFIX
# when it is set. Safe to run again and from parallel jobs: the first one makes
# the prefix while the others wait on its lock, and a finished prefix is left
# alone. A 64-bit prefix runs our 32-bit programs (Debian's wine32:i386).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: they cannot be downloaded here and nothing needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The stamp is written only once the prefix is complete.
READY="$WINEPREFIX/.prefix-ready"
FONTS="$WINEPREFIX/drive_c/windows/Fonts"
WINE_FONTS=/usr/share/wine/fonts
# DODO_WINE_FONTS=no makes a prefix without them, as a Windows without
# Tahoma would be (the window's caption tests).
have_wine_fonts() { [ "${DODO_WINE_FONTS:-yes}" = no ] || [ ! -d "$WINE_FONTS" ] || [ -f "$FONTS/tahoma.ttf" ]; }
[ -f "$READY" ] && have_wine_fonts && exit 0

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$READY" ]; then
  log="$(dirname "$WINEPREFIX")/$(basename "$WINEPREFIX").wineboot.log"
  if ! wineboot -i >"$log" 2>&1; then
    echo "wine-prefix: wineboot failed for $WINEPREFIX (see $log)" >&2
    exit 1
  fi
  wineserver -w
  touch "$READY"
fi
# Debian's Wine does not look in its own font folder (fonts-wine): without
# these copies captions fall back to another face than Windows' Tahoma, and
# the caption buttons lose their Marlett glyphs.
if ! have_wine_fonts; then
  mkdir -p "$FONTS"
  cp "$WINE_FONTS"/*.ttf "$FONTS/"
fi

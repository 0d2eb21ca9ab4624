#!/usr/bin/env bash
# caption-prefix.sh PREFIX DPI tahoma|no-tahoma PROGRAM [ARG...]
# Runs PROGRAM under Wine in the prefix PREFIX (made on first use) at DPI
# dots per inch, with Wine's own fonts (Tahoma among them) or without them,
# as a machine without Tahoma would be. The program is told what to expect
# through DODO_EXPECTED_DPI and DODO_EXPECTED_TAHOMA, so that it fails when
# the prefix is not what was asked for.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
if [ "$#" -lt 4 ]; then
  echo "usage: $0 PREFIX DPI tahoma|no-tahoma PROGRAM [ARG...]" >&2
  exit 2
fi
export WINEPREFIX="$1"
dpi="$2"
fonts="$3"
shift 3
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

case "$fonts" in
  tahoma) export DODO_WINE_FONTS=yes DODO_EXPECTED_TAHOMA=1 ;;
  no-tahoma) export DODO_WINE_FONTS=no DODO_EXPECTED_TAHOMA=0 ;;
  *) echo "caption-prefix: fonts must be tahoma or no-tahoma, not $fonts" >&2; exit 2 ;;
esac
"$ROOT/scripts/wine-prefix.sh"
if [ "$fonts" = no-tahoma ]; then
  rm -f "$WINEPREFIX"/drive_c/windows/Fonts/tahoma*.ttf
fi
# Wine 8 takes the resolution from the user's LogPixels (the machine's, in
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts,
# when the user has none), read when a program starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
export DODO_EXPECTED_DPI="$dpi"
exec "$ROOT/scripts/wine-run.sh" "$@"

#!/usr/bin/env bash
# caption_prefix.sh PREFIX DPI FACE PROGRAM [ARG...]
# Runs PROGRAM under Wine in a new prefix PREFIX at DPI dots per inch, where
# the face that the window gets for its Tahoma is FACE:
#   tahoma           Wine's own Tahoma, as every Windows has it
#   ms-sans-serif    no Tahoma: Wine's MS Sans Serif, the bitmap font of
#                    Windows' own metrics (96 and 120 dots per inch)
#   dejavu-sans, liberation-sans, noto-sans
#                    no Tahoma: the face that a Wine user without it gets,
#                    from the Debian package scripts/install-deps.sh installs
# The prefix sees no other host font (its own fontconfig file), so the face
# is the same on every machine. The program is told what to expect through
# DODO_EXPECTED_DPI and DODO_EXPECTED_FACE and fails when the prefix is not
# what was asked for. The prefix is removed when PROGRAM passes, and kept
# for a look when it fails.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
if [ "$#" -lt 4 ]; then
  echo "usage: $0 PREFIX DPI FACE PROGRAM [ARG...]" >&2
  exit 2
fi
export WINEPREFIX="$1"
dpi="$2"
face="$3"
shift 3
# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"

TRUETYPE=/usr/share/fonts/truetype
keep_tahoma=no
bitmaps=()
case "$face" in
  tahoma) expected="Tahoma" keep_tahoma=yes fonts=() ;;
  ms-sans-serif) expected="MS Sans Serif" fonts=() bitmaps=(sserife.fon sseriff.fon) ;;
  dejavu-sans) expected="DejaVu Sans" fonts=("$TRUETYPE/dejavu/DejaVuSans.ttf" "$TRUETYPE/dejavu/DejaVuSans-Bold.ttf") ;;
  liberation-sans)
    expected="Liberation Sans"
    fonts=("$TRUETYPE/liberation2/LiberationSans-Regular.ttf" "$TRUETYPE/liberation2/LiberationSans-Bold.ttf")
    ;;
  noto-sans) expected="Noto Sans" fonts=("$TRUETYPE/noto/NotoSans-Regular.ttf" "$TRUETYPE/noto/NotoSans-Bold.ttf") ;;
  *) echo "caption-prefix: no face $face" >&2; exit 2 ;;
esac

rm -rf "$WINEPREFIX"
DODO_HOST_FONTS="${fonts[*]}" "$ROOT/scripts/wine-prefix.sh"
if [ "$keep_tahoma" = no ]; then
  rm -f "$WINEPREFIX"/drive_c/windows/Fonts/tahoma*.ttf
fi
for bitmap in "${bitmaps[@]}"; do
  cp /usr/share/wine/fonts/"$bitmap" "$WINEPREFIX/drive_c/windows/Fonts/"
done
# Wine 8 takes the resolution from the user's LogPixels (the machine's, in
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts,
# when the user has none), read when a program starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
export DODO_EXPECTED_DPI="$dpi" DODO_EXPECTED_FACE="$expected"
status=0
"$ROOT/scripts/wine-run.sh" "$@" || status=$?
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
if [ "$status" -eq 0 ]; then
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
else
  echo "caption-prefix: kept $WINEPREFIX for a look" >&2
fi
exit "$status"

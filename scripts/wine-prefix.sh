#!/usr/bin/env bash
# Makes a Wine prefix for the project, once: $WINEPREFIX, by default
# <repo>/build/wineprefix. Safe to run again and from parallel jobs: the first
# one makes the prefix while the others wait on its lock, and a finished
# prefix is left alone.
#
# A Wine 8 prefix holds 1.3 GB of system DLLs. They are stored once per
# clone, in a template (build/wineprefix-template, made by wineboot), and each
# prefix is the template by hard links, with private copies of everything
# Wine or a test writes (the registry files, the user's folders, ini files):
# a prefix costs a few megabytes and a second or two.
#
# Fonts: the template has Wine's own (Tahoma, MS Sans Serif, Marlett, ...),
# as a Windows has its fonts. The host's fonts are not seen: each prefix has
# its own fontconfig file (wine-env.sh points Wine at it) that offers only
#   DODO_HOST_FONTS  font files to offer besides the prefix's (default none),
# read when the prefix is made.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh"
TEMPLATE="$ROOT/build/wineprefix-template"
WINE_FONTS=/usr/share/wine/fonts

say() { echo "wine-prefix: $*" >&2; }

# write_fontconfig PREFIX FILE...: PREFIX/fonts.conf offers FILE... and
# nothing else of the host's.
write_fontconfig() {
  local prefix="$1" file
  shift
  rm -rf "$prefix/host-fonts"
  mkdir -p "$prefix/host-fonts" "$prefix/fontconfig-cache"
  for file in "$@"; do
    [ -f "$file" ] || { say "no font file $file (scripts/install-deps.sh installs the project's fonts)"; exit 1; }
    ln -s "$file" "$prefix/host-fonts/"
  done
  cat >"$prefix/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by scripts/wine-prefix.sh: the host fonts this prefix sees. -->
<fontconfig>
  <dir>$prefix/host-fonts</dir>
  <cachedir>$prefix/fontconfig-cache</cachedir>
</fontconfig>
EOF
}

# The Wine that made the template: another one makes it again.
wine_version() { wine --version 2>/dev/null || echo unknown; }

make_template() {
  [ -f "$TEMPLATE/.template-ready" ] && [ "$(cat "$TEMPLATE/.template-ready")" = "$(wine_version)" ] && return 0
  exec 8>"$TEMPLATE.lock"
  flock 8
  if [ -f "$TEMPLATE/.template-ready" ] && [ "$(cat "$TEMPLATE/.template-ready")" = "$(wine_version)" ]; then
    exec 8>&-
    return 0
  fi
  rm -rf "$TEMPLATE"
  mkdir -p "$TEMPLATE"
  say "making the template prefix $TEMPLATE with wineboot, once per clone (about 15 s, 1.3 GB)"
  write_fontconfig "$TEMPLATE"
  local log="$TEMPLATE.wineboot.log" started=$SECONDS
  if ! WINEPREFIX="$TEMPLATE" FONTCONFIG_FILE="$TEMPLATE/fonts.conf" wineboot -i >"$log" 2>&1; then
    say "wineboot failed for $TEMPLATE (see $log)"
    exit 1
  fi
  WINEPREFIX="$TEMPLATE" wineserver -w
  # Debian's Wine does not look in its own font folder (fonts-wine): without
  # these copies captions fall back to another face than Windows' Tahoma, and
  # the caption buttons lose their Marlett glyphs.
  if [ -d "$WINE_FONTS" ]; then
    mkdir -p "$TEMPLATE/drive_c/windows/Fonts"
    cp "$WINE_FONTS"/*.ttf "$TEMPLATE/drive_c/windows/Fonts/"
  fi
  wine_version >"$TEMPLATE/.template-ready"
  say "template ready in $((SECONDS - started)) s"
  exec 8>&-
}

# clone_template DEST: DEST as the template by hard links; what Wine or a
# test may write is a private copy, so that no prefix changes another.
clone_template() {
  local dest="$1" making="$1.making"
  rm -rf "$making"
  cp -al "$TEMPLATE" "$making"
  rm -f "$making/.template-ready" "$making/fonts.conf"
  rm -rf "$making/host-fonts" "$making/fontconfig-cache"
  # Shared: the system's programs, libraries, tables and fonts, which Wine
  # only reads. Everything else is copied.
  find "$making" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
    -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.ax' -o -iname '*.tlb' -o -iname '*.nls' \
    -o -iname '*.ttf' -o -iname '*.fon' -o -iname '*.mui' -o -iname '*.com' -o -iname '*.ds' -o -iname '*.vxd' \
    -o -iname '*.msstyles' -o -iname '*.efi' -o -iname '*.mof' \) -print0 |
    xargs -0 -r -n 64 sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f"; done' sh
  mv "$making" "$dest"
}

if [ -f "$WINEPREFIX/.prefix-ready" ]; then
  # A prefix made before prefixes had their own font configuration gets one.
  [ -f "$WINEPREFIX/fonts.conf" ] || write_fontconfig "$WINEPREFIX"
  exit 0
fi

mkdir -p "$(dirname "$WINEPREFIX")" "$ROOT/build"
make_template
started=$SECONDS
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.prefix-ready" ]; then
  rm -rf "$WINEPREFIX"
  clone_template "$WINEPREFIX"
  # shellcheck disable=SC2086 # a list of font files
  write_fontconfig "$WINEPREFIX" ${DODO_HOST_FONTS:-}
  touch "$WINEPREFIX/.prefix-ready"
  say "made $WINEPREFIX from the template (hard links, in $((SECONDS - started)) s)"
fi

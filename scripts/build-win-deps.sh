#!/usr/bin/env bash
# Builds the image library's two dependencies, libjpeg-turbo (with its SIMD
# code, assembled by nasm) and giflib, as static libraries for 32-bit Windows
# (MinGW-w64 i686) into build/deps-i686, from Debian's source packages so that
# Debian's security patches come along. The win32 preset points
# CMAKE_PREFIX_PATH there, where find_package(JPEG) and find_package(GIF) find
# them.
#
# Safe to run again: it does nothing once the prefix holds a finished build.
# Needs the packages of scripts/install-deps.sh (dpkg-dev, nasm, mingw-w64).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PREFIX="${DODO_DEPS_PREFIX:-$ROOT/build/deps-i686}"
WORK="${DODO_DEPS_WORK:-$ROOT/build/deps-i686-src}"
STAMP="$PREFIX/.built"
TOOLCHAIN="$ROOT/cmake/mingw-i686.cmake"
CC=i686-w64-mingw32-gcc-win32
AR=i686-w64-mingw32-ar
RANLIB=i686-w64-mingw32-ranlib
JOBS="$(nproc 2>/dev/null || echo 4)"

if [ -f "$STAMP" ]; then
  echo "build-win-deps: $PREFIX is up to date ($(tr '\n' ' ' <"$STAMP"))"
  exit 0
fi

for tool in "$CC" "$AR" nasm cmake dpkg-source apt-get; do
  command -v "$tool" >/dev/null || {
    echo "build-win-deps: $tool is missing; run scripts/install-deps.sh first" >&2
    exit 1
  }
done

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source needs deb-src entries. A fresh Debian machine has only deb
# entries: add source entries at the same addresses, then refresh the lists.
have_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources && return 0
  return 1
}

add_deb_src() {
  local out=/etc/apt/sources.list.d/dodo-deb-src.sources
  local tmp
  tmp="$(mktemp)"
  # deb822 files: copy every stanza that lists the binary type, as source type.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$out" ] && continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
  done
  # One-line format: deb lines become deb-src lines.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$tmp.list"
  done
  if [ -s "$tmp" ]; then
    sudo_if_needed install -m 644 "$tmp" "$out"
  fi
  if [ -s "$tmp.list" ]; then
    sudo_if_needed install -m 644 "$tmp.list" /etc/apt/sources.list.d/dodo-deb-src.list
  fi
  rm -f "$tmp" "$tmp.list"
  have_deb_src || {
    echo "build-win-deps: found no deb entries to mirror as deb-src" >&2
    exit 1
  }
  echo "build-win-deps: added deb-src entries, refreshing package lists"
  sudo_if_needed apt-get update -q
}

have_deb_src || add_deb_src

mkdir -p "$WORK"
cd "$WORK"

# Fetches and unpacks a source package (with Debian's patches applied) once,
# and prints the unpacked folder.
fetch_source() {
  local pkg="$1" dir
  dir="$(find . -maxdepth 1 -type d -name "$pkg-*" | sort | tail -n 1)"
  if [ -z "$dir" ]; then
    apt-get source -q "$pkg" >&2
    dir="$(find . -maxdepth 1 -type d -name "$pkg-*" | sort | tail -n 1)"
  fi
  [ -n "$dir" ] || {
    echo "build-win-deps: could not unpack the $pkg source package" >&2
    exit 1
  }
  echo "$WORK/${dir#./}"
}

JPEG_SRC="$(fetch_source libjpeg-turbo)"
GIF_SRC="$(fetch_source giflib)"

# libjpeg-turbo: static only, with SIMD; no TurboJPEG API, no tools we do not ship.
rm -rf "$WORK/build-jpeg"
cmake -S "$JPEG_SRC" -B "$WORK/build-jpeg" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DCMAKE_ASM_NASM_COMPILER=nasm \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
cmake --build "$WORK/build-jpeg" -j "$JOBS" --target jpeg-static
# Install the library and headers only (the tools would need the shared build).
install -d "$PREFIX/lib" "$PREFIX/include"
install -m 644 "$WORK/build-jpeg/libjpeg.a" "$PREFIX/lib/libjpeg.a"
install -m 644 "$WORK/build-jpeg/jconfig.h" "$JPEG_SRC/jerror.h" "$JPEG_SRC/jmorecfg.h" "$JPEG_SRC/jpeglib.h" \
  "$PREFIX/include/"

# giflib: a plain Makefile around a handful of C files; compile them directly.
rm -rf "$WORK/build-gif"
mkdir -p "$WORK/build-gif"
GIF_OBJS=()
for src in dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_hash.c openbsd-reallocarray.c; do
  obj="$WORK/build-gif/${src%.c}.o"
  "$CC" -O2 -std=gnu99 -Wall -I"$GIF_SRC" -c "$GIF_SRC/$src" -o "$obj"
  GIF_OBJS+=("$obj")
done
rm -f "$PREFIX/lib/libgif.a"
"$AR" rcs "$PREFIX/lib/libgif.a" "${GIF_OBJS[@]}"
"$RANLIB" "$PREFIX/lib/libgif.a"
install -m 644 "$GIF_SRC/gif_lib.h" "$PREFIX/include/gif_lib.h"

{
  echo "libjpeg-turbo $(basename "$JPEG_SRC")"
  echo "giflib $(basename "$GIF_SRC")"
} >"$STAMP"
echo "build-win-deps: built into $PREFIX"

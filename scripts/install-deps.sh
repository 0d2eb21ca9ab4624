#!/usr/bin/env bash
# Installs every Debian package that the builds and tests need, when it is
# missing. Safe to run again: it does nothing once all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  g++-mingw-w64-i686 mingw-w64-i686-dev nasm
  wine wine32:i386 fonts-wine xvfb xauth x11-utils xdotool
  fonts-dejavu-core fonts-liberation2 fonts-noto-core
  googletest
  clang libclang-rt-14-dev llvm clang-tidy clang-format
  libjpeg62-turbo-dev libturbojpeg0-dev libgif-dev libjpeg-turbo-progs
  imagemagick python3-pil netpbm
  dpkg-dev zip unzip
  hyperfine time
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
dpkg --print-foreign-architectures | grep -qx i386 || NEED_I386=1
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -eq 0 ] && [ -z "${NEED_I386:-}" ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ -n "${NEED_I386:-}" ]; then
  sudo_if_needed dpkg --add-architecture i386
fi
sudo_if_needed apt-get update -q
DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"

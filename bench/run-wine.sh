#!/usr/bin/env bash
# The Windows-side benchmark (not a test): the real program's batch and the
# library alone under Wine, against cjpeg and ImageMagick. See bench/README.md.
#
#   bench/run-wine.sh             every part, 5 rounds
#   bench/run-wine.sh 9 bmp48     9 rounds of one part (bmp48 mixed memory many perfile percore)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
PYTHON=/usr/bin/python3   # Debian's, with Pillow
JOBS="${JOBS:-4}"
for tool in "$PYTHON" /usr/bin/convert /usr/bin/mogrify /usr/bin/cjpeg wine Xvfb taskset xargs; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

if [ ! -f build/bench-wine-corpus/many/p499.bmp ]; then
  echo "bench: making the Windows corpus in build/bench-wine-corpus"
  "$PYTHON" bench/make_corpus.py --windows build/bench-wine-corpus
fi

cmake --preset win32 >/dev/null
cmake --build build/win32 -j"$JOBS" --target dodozuzado NViewLib dll_bench gdi_watch desktop_keeper >/dev/null
mkdir -p build/bench-wine/app
cp dist/dodozuzado.exe dist/NViewLib.dll build/win32/bench/dll_bench.exe build/win32/bench/gdi_watch.exe \
  build/win32/bench/desktop_keeper.exe build/bench-wine/app/

WINEPREFIX="$ROOT/build/wineprefix-bench" scripts/wine-prefix.sh
scripts/with-xvfb.sh "$PYTHON" bench/wine_bench.py "$@" | tee build/bench-wine/results.md

#!/usr/bin/env bash
# The conversion benchmark (not a test): our library against cjpeg and
# ImageMagick on the same pictures, at quality 85, one file after another.
#
#   bench/run.sh            corpus (once), build, timings, peak memory
#   RUNS=10 bench/run.sh    more runs per timing (default 5)
#
# Everything it makes stays under build/: the corpus in build/bench-corpus,
# the outputs in build/bench-out, the tables in build/bench-results.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
RUNS="${RUNS:-5}"
CORPUS=build/bench-corpus
OUT=build/bench-out
RESULTS=build/bench-results
BUILD=build/bench-release
DRIVER="$BUILD/bench/convert_bench"
PYTHON=/usr/bin/python3   # Debian's, with Pillow (a pyenv python3 may come first on PATH)
CONVERT=/usr/bin/convert  # Debian's ImageMagick (a stand-in may come first on PATH)
CJPEG=/usr/bin/cjpeg

for tool in "$PYTHON" "$CONVERT" "$CJPEG" /usr/bin/time; do
  [ -x "$tool" ] || { echo "bench: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "bench: hyperfine is missing (scripts/install-deps.sh)" >&2; exit 1; }

# 1. The corpus: three 1920x1080 pictures in each of the seven kinds, and
#    one 8000x6000 picture as BMP and JPEG.
if [ ! -f "$CORPUS/big.jpg" ]; then
  echo "bench: making the corpus in $CORPUS"
  "$PYTHON" bench/make_corpus.py "$CORPUS"
fi

# 2. The driver, optimised.
cmake --preset native-release -B "$BUILD" >/dev/null
cmake --build "$BUILD" --target convert_bench >/dev/null

mkdir -p "$OUT/ours" "$OUT/cjpeg" "$OUT/magick" "$RESULTS"
HD_BMP=$(ls "$CORPUS"/hd*.bmp)
HD_ALL=$(ls "$CORPUS"/hd*)

ours() { echo "$DRIVER -q 85 $OUT/ours $*"; }
cjpeg_each() { echo "for f in $*; do $CJPEG -optimize -quality 85 -outfile $OUT/cjpeg/\$(basename \$f).jpg \$f; done"; }
magick_each() {
  echo "for f in $*; do $CONVERT -limit thread 1 \$f -quality 85 -define jpeg:optimize-coding=true $OUT/magick/\$(basename \$f).jpg; done"
}

# 3. Timings.
hyperfine --warmup 1 --runs "$RUNS" --export-markdown "$RESULTS/hd-bmp.md" \
  -n "ours: 3 BMP 1920x1080" "$(ours $HD_BMP)" \
  -n "cjpeg -optimize: 3 BMP 1920x1080" "$(cjpeg_each $HD_BMP)" \
  -n "ImageMagick: 3 BMP 1920x1080" "$(magick_each $HD_BMP)"

hyperfine --warmup 1 --runs "$RUNS" --export-markdown "$RESULTS/hd-all.md" \
  -n "ours: 21 files, 7 kinds, 1920x1080" "$(ours $HD_ALL)" \
  -n "ImageMagick: 21 files, 7 kinds, 1920x1080" "$(magick_each $HD_ALL)"

for kind in bmp dib rle gif jpg tga pcx; do
  files=$(ls "$CORPUS"/hd*."$kind")
  hyperfine --warmup 1 --runs "$RUNS" --export-markdown "$RESULTS/kind-$kind.md" \
    -n "ours: 3 $kind" "$(ours $files)" -n "ImageMagick: 3 $kind" "$(magick_each $files)"
done

hyperfine --warmup 1 --runs 3 --export-markdown "$RESULTS/big.md" \
  -n "ours: BMP 8000x6000" "$(ours $CORPUS/big.bmp)" \
  -n "cjpeg -optimize: BMP 8000x6000" "$(cjpeg_each $CORPUS/big.bmp)" \
  -n "ImageMagick: BMP 8000x6000" "$(magick_each $CORPUS/big.bmp)" \
  -n "ours: JPG 8000x6000" "$(ours $CORPUS/big.jpg)" \
  -n "ImageMagick: JPG 8000x6000" "$(magick_each $CORPUS/big.jpg)"

# 4. Peak memory of one 8000x6000 load and save, against the picture's
#    24-bit size (8000 * 6000 * 3 bytes).
{
  echo "| command | max RSS (MB) | / 144 MB |"
  echo "|:---|---:|---:|"
  for f in big.bmp big.jpg; do
    for who in ours cjpeg magick; do
      case "$who" in
        ours) cmd="$(ours $CORPUS/$f)" ;;
        cjpeg) [ "$f" = big.bmp ] || continue; cmd="$(cjpeg_each $CORPUS/$f)" ;;
        magick) cmd="$(magick_each $CORPUS/$f)" ;;
      esac
      kb=$(/usr/bin/time -f %M sh -c "$cmd" 2>&1 >/dev/null | tail -1)
      awk -v w="$who $f" -v kb="$kb" 'BEGIN { mb = kb * 1024 / 1e6; printf "| %s | %.0f | %.2f |\n", w, mb, mb / 144 }'
    done
  done
} | tee "$RESULTS/memory.md"

# Output sizes, to show the qualities compare.
{
  echo "| outputs | total bytes |"
  echo "|:---|---:|"
  for who in ours cjpeg magick; do
    for set in "hd*.bmp.jpg" "hd*.jpg"; do
      total=$(cat $OUT/$who/$set 2>/dev/null | wc -c)
      echo "| $who $set | $total |"
    done
  done
} | tee "$RESULTS/sizes.md"

echo "bench: tables in $RESULTS"

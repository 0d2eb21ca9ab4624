#!/usr/bin/env bash
# dist.sh VERSION: packs dist/dodozuzado.exe, dist/NViewLib.dll, the user's
# read-me (docs/README-user.txt as README.txt), the licence (LICENSE as
# LICENSE.txt) and THIRD-PARTY-NOTICES.txt, the text files with Windows line
# ends, into dist/DODOzuzado-VERSION-win32.zip. Then checks the release
# (scripts/check-release.py: stripped, version resources, zip contents, notice
# texts) and fails, removing the zip, if anything is wrong.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VERSION="${1:?usage: dist.sh VERSION}"
ZIP="$ROOT/dist/DODOzuzado-$VERSION-win32.zip"
STAGE="$ROOT/build/dist-stage/DODOzuzado-$VERSION"

for file in dist/dodozuzado.exe dist/NViewLib.dll docs/README-user.txt LICENSE THIRD-PARTY-NOTICES.txt; do
  [ -f "$ROOT/$file" ] || { echo "dist: $file is missing" >&2; exit 1; }
done
rm -rf "$STAGE"
mkdir -p "$STAGE"
cp "$ROOT/dist/dodozuzado.exe" "$ROOT/dist/NViewLib.dll" "$STAGE/"
windows_text() { sed 's/\r*$/\r/' "$1" >"$2"; }
windows_text "$ROOT/docs/README-user.txt" "$STAGE/README.txt"
windows_text "$ROOT/LICENSE" "$STAGE/LICENSE.txt"
windows_text "$ROOT/THIRD-PARTY-NOTICES.txt" "$STAGE/THIRD-PARTY-NOTICES.txt"
rm -f "$ZIP"
(cd "$STAGE/.." && zip -q -X -r "$ZIP" "DODOzuzado-$VERSION")
if ! python3 "$ROOT/scripts/check-release.py" "$VERSION" "$ZIP" "$ROOT/dist/dodozuzado.exe" \
  "$ROOT/dist/NViewLib.dll" "${DODO_DEPS_SRC:-$ROOT/build/deps-i686-src}"; then
  rm -f "$ZIP"
  echo "dist: the release failed its checks; no zip made" >&2
  exit 1
fi
echo "dist: $ZIP"
unzip -l "$ZIP"

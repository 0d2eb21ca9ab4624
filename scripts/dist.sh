#!/usr/bin/env bash
# dist.sh VERSION: packs dist/dodozuzado.exe, dist/NViewLib.dll and the user's
# read-me (docs/README-user.txt, as README.txt with Windows line ends) into
# dist/DODOzuzado-VERSION-win32.zip.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VERSION="${1:?usage: dist.sh VERSION}"
ZIP="$ROOT/dist/DODOzuzado-$VERSION-win32.zip"
STAGE="$ROOT/build/dist-stage/DODOzuzado-$VERSION"

for file in dist/dodozuzado.exe dist/NViewLib.dll docs/README-user.txt; do
  [ -f "$ROOT/$file" ] || { echo "dist: $file is missing" >&2; exit 1; }
done
rm -rf "$STAGE"
mkdir -p "$STAGE"
cp "$ROOT/dist/dodozuzado.exe" "$ROOT/dist/NViewLib.dll" "$STAGE/"
sed 's/\r*$/\r/' "$ROOT/docs/README-user.txt" >"$STAGE/README.txt"
rm -f "$ZIP"
(cd "$STAGE/.." && zip -q -X -r "$ZIP" "DODOzuzado-$VERSION")
echo "dist: $ZIP"
unzip -l "$ZIP"

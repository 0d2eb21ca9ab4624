#!/usr/bin/env bash
# readonly_folder.sh mount FOLDER PICTURE | unmount FOLDER
# Makes FOLDER a read-only view that holds PICTURE as cat.bmp, for the
# end-to-end test of a save where nothing can be written. Root ignores
# permission bits, so only a read-only bind mount makes the folder read-only
# for it. When mounting is refused the folder stays writable and the test
# reports that it skipped.
set -euo pipefail

action="${1:?mount or unmount}"
folder="${2:?folder}"

unmount_all() {
  while mountpoint -q "$folder"; do umount "$folder"; done
}

case "$action" in
  mount)
    picture="${3:?picture}"
    mkdir -p "$folder"
    unmount_all
    find "$folder" -mindepth 1 -delete
    cp "$picture" "$folder/cat.bmp"
    if errors="$( { mount --bind "$folder" "$folder" && mount -o remount,ro,bind "$folder"; } 2>&1)"; then
      echo "readonly-folder: $folder is read-only"
    else
      unmount_all
      echo "readonly-folder: mounting was refused ($errors); the read-only folder test will skip"
    fi
    ;;
  unmount)
    unmount_all
    ;;
  *)
    echo "usage: $0 mount FOLDER PICTURE | unmount FOLDER" >&2
    exit 2
    ;;
esac

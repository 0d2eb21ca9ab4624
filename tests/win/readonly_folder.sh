#!/usr/bin/env bash
# Makes (mount) or removes (unmount) a read-only folder holding old.jpg, for
# the library's save-into-a-read-only-folder test. Root ignores permission
# bits, so the folder is a read-only bind mount of itself. When mounting is
# refused the folder stays writable; the test sees that and skips.
set -u
action="$1"
dir="$2"

release() {
  while mountpoint -q "$dir"; do umount "$dir" || return 1; done
  rm -rf "$dir"
}

case "$action" in
  mount)
    release
    mkdir -p "$dir"
    printf 'the previous picture\n' >"$dir/old.jpg"
    if mount --bind "$dir" "$dir" 2>/dev/null && mount -o remount,ro,bind "$dir" 2>/dev/null; then
      echo "read-only bind mount at $dir"
    else
      mountpoint -q "$dir" && umount "$dir"
      echo "mounting refused: $dir stays writable, the read-only test will skip"
    fi
    ;;
  unmount)
    release
    ;;
  *)
    echo "usage: $0 mount|unmount DIR" >&2
    exit 2
    ;;
esac

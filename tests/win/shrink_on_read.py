#!/usr/bin/python3
"""shrink_on_read.py FILE SIZE READY: cuts FILE to SIZE bytes at the moment a
program first reads it, as a failing disk or another program would, and
lets that read go on against the shorter file.

It holds the reader with a fanotify permission event (root only), so the cut
lands between the reader's opening of the file and its first read, every
time. READY is written once the watch is in place: "watching", or
"unsupported: <why>" (then it exits 3); it says "cut" once the file is cut,
before the read goes on. It waits at most 120 seconds.
"""
import ctypes
import os
import select
import struct
import sys

FAN_CLASS_CONTENT = 0x04
FAN_CLOEXEC = 0x01
FAN_MARK_ADD = 0x01
FAN_ACCESS_PERM = 0x00020000
FAN_ALLOW = 0x01
AT_FDCWD = -100
EVENT = struct.Struct("=IBBHQii")  # struct fanotify_event_metadata


def ready(text):
    with open(sys.argv[3] + ".part", "w") as out:
        out.write(text)
    os.replace(sys.argv[3] + ".part", sys.argv[3])


def main():
    path, size = sys.argv[1], int(sys.argv[2])
    libc = ctypes.CDLL(None, use_errno=True)
    libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
    watch = libc.fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, os.O_RDONLY)
    if watch < 0 or libc.fanotify_mark(watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path.encode()) != 0:
        ready("unsupported: fanotify: " + os.strerror(ctypes.get_errno()))
        return 3
    ready("watching")
    if not select.select([watch], [], [], 120)[0]:
        return 1
    data = os.read(watch, 4096)
    os.truncate(path, size)
    ready("cut")
    offset = 0
    while offset + EVENT.size <= len(data):
        length, _, _, _, _, fd, _ = EVENT.unpack_from(data, offset)
        if fd >= 0:
            os.write(watch, struct.pack("=iI", fd, FAN_ALLOW))
            os.close(fd)
        offset += length
    os.close(watch)  # allows whatever else is waiting
    return 0


sys.exit(main())

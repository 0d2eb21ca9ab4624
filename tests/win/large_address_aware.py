#!/usr/bin/python3
"""Fails unless the Windows executable named on the command line is marked
large-address-aware (IMAGE_FILE_LARGE_ADDRESS_AWARE in its COFF header):
without the mark a 32-bit process has 2 GB, too little to save a picture of
the library's largest size at quality 100."""
import struct
import sys

LARGE_ADDRESS_AWARE = 0x0020

with open(sys.argv[1], "rb") as exe:
    image = exe.read(4096)
if image[:2] != b"MZ":
    sys.exit(f"{sys.argv[1]}: not a Windows executable")
pe = struct.unpack_from("<I", image, 0x3C)[0]
if image[pe:pe + 4] != b"PE\0\0":
    sys.exit(f"{sys.argv[1]}: no PE header")
characteristics = struct.unpack_from("<H", image, pe + 4 + 18)[0]
if not characteristics & LARGE_ADDRESS_AWARE:
    sys.exit(f"{sys.argv[1]}: not large-address-aware (characteristics 0x{characteristics:04x})")
print(f"{sys.argv[1]}: large-address-aware")

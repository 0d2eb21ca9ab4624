#!/usr/bin/env python3
"""Draws the program's icon, a small camera, and writes it as a Windows icon
file with a 16 x 16 and a 32 x 32 image in 24-bit colour (with the 1-bit
mask that makes the corners transparent).

    python3 make-icon.py dodozuzado.ico
"""
import math
import struct
import sys

BODY = (0x37, 0x47, 0x4F)
LENS_RING = (0xCF, 0xD8, 0xDC)
LENS = (0x1E, 0x88, 0xE5)
GLINT = (0xFF, 0xFF, 0xFF)
FLASH = (0xFF, 0xC1, 0x07)


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """Colour of the point (x, y) of the 32-unit drawing, None outside it."""
    d = math.hypot(x - 16, y - 18.5)
    if math.hypot(x - 13.5, y - 16) <= 1.7:
        return GLINT
    if d <= 5.2:
        return LENS
    if d <= 7.4:
        return LENS_RING
    if 23 <= x <= 27 and 11 <= y <= 13.5:
        return FLASH
    if in_rounded_rect(x, y, 1.5, 9, 30.5, 28, 3):
        return BODY
    if in_rounded_rect(x, y, 10, 5, 22, 10, 1.5):
        return BODY
    return None


def render(size):
    """Rows top first, each pixel a colour or None (transparent)."""
    scale = 32.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            row.append(colour_at((px + 0.5) * scale, (py + 0.5) * scale))
        rows.append(row)
    return rows


def image_entry(size):
    rows = render(size)
    stride = (size * 3 + 3) & ~3
    mask_stride = ((size + 31) // 32) * 4
    colour_bytes = bytearray()
    mask_bytes = bytearray()
    for row in reversed(rows):  # bottom row first
        line = bytearray()
        mask = bytearray(mask_stride)
        for px, colour in enumerate(row):
            if colour is None:
                line += b"\0\0\0"
                mask[px // 8] |= 0x80 >> (px % 8)
            else:
                r, g, b = colour
                line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        colour_bytes += line
        mask_bytes += mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(colour_bytes) + len(mask_bytes), 0, 0, 0,
                         0)
    return header + colour_bytes + mask_bytes


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sizes = (16, 32)
    images = [image_entry(size) for size in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

"""Makes the benchmark's pictures: photo-like content (soft colour regions,
sharp edges, sensor-like noise) so that JPEG timing is realistic, written in
each of the seven kinds the program converts.

    make_corpus.py OUTPUT_DIR            the native benchmark's pictures
    make_corpus.py --windows OUTPUT_DIR  the folders of the Windows benchmark

Pillow writes BMP, GIF, JPEG, TGA and PCX; ImageMagick (/usr/bin/convert)
writes the RLE8 bitmap (.rle) and the bare device-independent bitmap (.dib).
"""
import os
import random
import subprocess
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

CONVERT = "/usr/bin/convert"


def photo(width, height, seed):
    rnd = random.Random(seed)
    # Soft regions: blobs drawn small, blurred and enlarged.
    small = Image.new("RGB", (max(8, width // 16), max(8, height // 16)))
    draw = ImageDraw.Draw(small)
    sw, sh = small.size
    for _ in range(80):
        x, y = rnd.randrange(sw), rnd.randrange(sh)
        r = rnd.randrange(2, max(3, sw // 5))
        colour = tuple(rnd.randrange(256) for _ in range(3))
        draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)
    picture = small.filter(ImageFilter.GaussianBlur(3)).resize((width, height), Image.BICUBIC)
    # Sharp edges: a few objects at full resolution.
    draw = ImageDraw.Draw(picture)
    for _ in range(25):
        x, y = rnd.randrange(width), rnd.randrange(height)
        w, h = rnd.randrange(width // 20, width // 4), rnd.randrange(height // 20, height // 4)
        colour = tuple(rnd.randrange(256) for _ in range(3))
        if rnd.random() < 0.5:
            draw.rectangle((x, y, x + w, y + h), outline=colour, width=rnd.randrange(1, 8))
        else:
            draw.line((x, y, x + w, y + h), fill=colour, width=rnd.randrange(1, 6))
    # Sensor noise, a little per channel.
    noise = Image.merge("RGB", [Image.effect_noise((width, height), 10) for _ in range(3)])
    return ImageChops.add(picture, noise, scale=1.0, offset=-128)


KINDS = ("bmp", "dib", "rle", "gif", "jpg", "tga", "pcx")


def write_kinds(picture, out, name):
    for kind in KINDS:
        write_kind(picture, os.path.join(out, name), kind)


def windows_folders(out):
    """Folders as a user hands them to the batch: bmp48/ (48 BMP of
    3000x2000), mixed/ (three 1920x1080 pictures in each of the seven kinds,
    a base name per file so that no output names another source), and
    many/ (500 BMP of four sizes, for memory over a long batch)."""
    bmp48 = os.path.join(out, "bmp48")
    os.makedirs(bmp48, exist_ok=True)
    for i in range(48):
        photo(3000, 2000, 100 + i).save(os.path.join(bmp48, "photo%02d.bmp" % i))
    mixed = os.path.join(out, "mixed")
    os.makedirs(mixed, exist_ok=True)
    for seed in (1, 2, 3):
        picture = photo(1920, 1080, 200 + seed)
        for kind in KINDS:
            write_kind(picture, os.path.join(mixed, "%s%d" % (kind, seed)), kind)
    many = os.path.join(out, "many")
    os.makedirs(many, exist_ok=True)
    sizes = [(1024, 768), (640, 480), (1600, 1200), (800, 600)]
    sources = []
    for n, (w, h) in enumerate(sizes):
        path = os.path.join(out, "many-source%d.bmp" % n)
        photo(w, h, 300 + n).save(path)
        sources.append(path)
    for i in range(500):
        target = os.path.join(many, "p%03d.bmp" % i)
        if not os.path.exists(target):
            os.link(sources[i % len(sources)], target)


def write_kind(picture, base, kind):
    """The picture as base + "." + kind."""
    if kind in ("bmp", "tga", "pcx"):
        picture.save(base + "." + kind)
    elif kind == "jpg":
        picture.save(base + ".jpg", quality=90)
    elif kind == "gif":
        picture.quantize(256).save(base + ".gif")
    else:
        ppm = base + ".ppm"
        picture.save(ppm)
        if kind == "rle":
            subprocess.run([CONVERT, ppm, "-colors", "256", "-compress", "RLE", "BMP3:" + base + ".rle"], check=True)
        else:
            subprocess.run([CONVERT, ppm, "DIB:" + base + ".dib"], check=True)
        os.remove(ppm)


def main():
    if sys.argv[1] == "--windows":
        windows_folders(sys.argv[2])
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for seed in (1, 2, 3):
        write_kinds(photo(1920, 1080, seed), out, "hd%d" % seed)
    big = photo(8000, 6000, 9)
    big.save(os.path.join(out, "big.bmp"))
    big.save(os.path.join(out, "big.jpg"), quality=90)


if __name__ == "__main__":
    main()

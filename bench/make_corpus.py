"""Makes the benchmark's pictures: photo-like content (soft colour regions,
sharp edges, sensor-like noise) so that JPEG timing is realistic, written in
each of the seven kinds the program converts.

    make_corpus.py OUTPUT_DIR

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


def write_kinds(picture, out, name):
    base = os.path.join(out, name)
    picture.save(base + ".bmp")
    picture.save(base + ".jpg", quality=90)
    picture.save(base + ".tga")
    picture.save(base + ".pcx")
    picture.quantize(256).save(base + ".gif")
    ppm = base + ".ppm"
    picture.save(ppm)
    subprocess.run([CONVERT, ppm, "-colors", "256", "-compress", "RLE", "BMP3:" + base + ".rle"], check=True)
    subprocess.run([CONVERT, ppm, "DIB:" + base + ".dib"], check=True)
    os.remove(ppm)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for seed in (1, 2, 3):
        write_kinds(photo(1920, 1080, seed), out, "hd%d" % seed)
    big = photo(8000, 6000, 9)
    big.save(os.path.join(out, "big.bmp"))
    big.save(os.path.join(out, "big.jpg"), quality=90)


if __name__ == "__main__":
    main()

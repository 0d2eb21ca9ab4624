"""Makes the pictures that the TGA and PCX variant tests convert with real tools.

  tga_pcx_variants.py sources DIR
      writes the source pictures into DIR (netpbm formats, read by every tool)
  tga_pcx_variants.py pillow SOURCE MODE OUTPUT [rle] [top]
      saves SOURCE, converted to MODE, as OUTPUT with Pillow (format from the
      name), and beside it OUTPUT.truth.pam: the picture saved, as RGBA

Run with Debian's /usr/bin/python3, which has Pillow (python3-pil).
"""
import sys

from PIL import Image


def write_pam(image, path):
    rgba = image.convert("RGBA")
    header = "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % rgba.size
    with open(path, "wb") as f:
        f.write(header.encode() + rgba.tobytes())


def sources(folder):
    # Odd sizes, so that line padding and partial bytes show.
    many = Image.new("RGB", (37, 23))
    many.putdata([((x * 7) % 256, (y * 11) % 256, (x * y * 3) % 256) for y in range(23) for x in range(37)])
    many.save(folder + "/many.ppm")

    # 192 colours: an 8-bit palette.
    mid = Image.new("RGB", (41, 19))
    mid.putdata([((x % 16) * 17, (y % 12) * 21, 60 + (y % 12) * 3) for y in range(19) for x in range(41)])
    mid.save(folder + "/mid.ppm")

    # 16 colours, and 4: header palettes, packed and planar.
    sixteen = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
               (255, 255, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0), (0, 128, 128), (128, 0, 128),
               (128, 128, 128), (64, 200, 100)]
    few = Image.new("RGB", (33, 17))
    few.putdata([sixteen[(x // 2 + y * 3) % 16] for y in range(17) for x in range(33)])
    few.save(folder + "/sixteen.ppm")
    four = Image.new("RGB", (29, 11))
    four.putdata([sixteen[[0, 1, 5, 7][(x + y // 2) % 4]] for y in range(11) for x in range(29)])
    four.save(folder + "/four.ppm")

    bw = Image.new("1", (45, 13))
    bw.putdata([255 if (x * x + y * 3) % 5 < 2 else 0 for y in range(13) for x in range(45)])
    bw.save(folder + "/bw.pbm")

    grey = Image.new("L", (35, 21))
    grey.putdata([(x * 7 + y * 5) % 256 for y in range(21) for x in range(35)])
    grey.save(folder + "/grey.pgm")

    rgba = Image.new("RGBA", (31, 15))
    rgba.putdata([((x * 8) % 256, (y * 17) % 256, 90, (x * 9 + y * 20) % 256) for y in range(15) for x in range(31)])
    write_pam(rgba, folder + "/rgba.pam")  # for netpbm
    rgba.save(folder + "/rgba.png")  # for Pillow and ImageMagick


def pillow(source, mode, output, options):
    image = Image.open(source)
    if mode == "P":
        image = image.convert("RGB").quantize(colors=256)
    else:
        image = image.convert(mode)
    kwargs = {}
    if "rle" in options:
        kwargs["compression"] = "tga_rle"
    if output.endswith(".tga"):
        kwargs["orientation"] = 1 if "top" in options else -1
    image.save(output, **kwargs)
    write_pam(image, output + ".truth.pam")


if __name__ == "__main__":
    if sys.argv[1] == "sources":
        sources(sys.argv[2])
    elif sys.argv[1] == "pillow":
        pillow(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    else:
        sys.exit("unknown command " + sys.argv[1])

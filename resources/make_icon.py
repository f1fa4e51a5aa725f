#!/usr/bin/env python3
"""Draws the program icon: a clock face with a red power badge.

The program embeds the 32 x 32 icon, an indexed PNG in 256 colours (a palette with per-entry
transparency). The desktop's icon theme gets the same design at 48, 64 and 128 pixels as RGBA
PNGs. The Windows program's .ico holds it at 16 to 256 pixels. Uses only the standard library
and gives the same bytes on every run:

    resources/make_icon.py resources
writes resources/autoshutdown.png, resources/icons/autoshutdown-{48,64,128}.png and
resources/windows/autoshutdown.ico.
"""
import math
import os
import struct
import sys
import zlib

DESIGN = 32  # the design's own square; larger icons sample it more finely
SCALE = 8  # supersampling per axis and pixel
THEME_SIZES = (48, 64, 128)
WINDOWS_SIZES = (16, 24, 32, 48, 64, 128, 256)


def blend(dst, src):
    """Paints src (r, g, b, a in 0..1) over dst."""
    a = src[3] + dst[3] * (1 - src[3])
    if a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * src[3] + dst[i] * dst[3] * (1 - src[3])) / a for i in range(3)) + (a,)


def rgb(r, g, b, a=1.0):
    return (r / 255, g / 255, b / 255, a)


def seg_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def sample(x, y):
    """The colour at a point of the 32 x 32 square (floating coordinates)."""
    colour = (0.0, 0.0, 0.0, 0.0)
    cx = cy = 15.5
    d = math.hypot(x - cx, y - cy)
    if d <= 15.2:  # rim
        colour = blend(colour, rgb(0, 60, 116))
    if d <= 13.4:  # face: white at the top left, pale blue at the bottom right
        t = max(0.0, min(1.0, ((x + y) / 2 - 4) / 24))
        colour = blend(colour, rgb(255 - 40 * t, 255 - 25 * t, 255 - 5 * t))
    for hour in range(12):  # ticks
        angle = hour * math.pi / 6
        length = 2.6 if hour % 3 == 0 else 1.4
        ox, oy = math.sin(angle), -math.cos(angle)
        if seg_distance(x, y, cx + ox * 12.2, cy + oy * 12.2, cx + ox * (12.2 - length),
                        cy + oy * (12.2 - length)) <= (0.9 if hour % 3 == 0 else 0.55):
            colour = blend(colour, rgb(0, 40, 80))
    # hands at ten past ten
    for angle, length, width in ((-math.pi / 3, 6.5, 1.15), (math.pi / 3, 9.5, 0.8)):
        ex, ey = cx + math.sin(angle) * length, cy - math.cos(angle) * length
        if seg_distance(x, y, cx, cy, ex, ey) <= width:
            colour = blend(colour, rgb(20, 20, 30))
    if d <= 1.6:
        colour = blend(colour, rgb(200, 0, 0))
    # power badge at the bottom right
    bx, by, br = 24.0, 24.0, 7.6
    bd = math.hypot(x - bx, y - by)
    if bd <= br + 0.9:
        colour = blend(colour, rgb(255, 255, 255))
    if bd <= br:
        colour = blend(colour, rgb(215, 25, 25))
    angle = math.atan2(x - bx, -(y - by))
    if abs(bd - 4.2) <= 0.85 and abs(angle) >= math.radians(40):
        colour = blend(colour, rgb(255, 255, 255))
    if seg_distance(x, y, bx, by - 5.4, bx, by - 1.2) <= 0.85:
        colour = blend(colour, rgb(255, 255, 255))
    return colour


def render(size, scale=SCALE):
    unit = DESIGN / size  # design units per pixel
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(scale):
                for sx in range(scale):
                    c = sample((px + (sx + 0.5) / scale) * unit, (py + (sy + 0.5) / scale) * unit)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            n = scale * scale
            a = acc[3] / n
            colour = tuple(acc[i] / acc[3] if acc[3] else 0 for i in range(3))
            row.append(tuple(round(v * 255) for v in colour) + (round(a * 255),))
        pixels.append(row)
    return pixels


def quantise(pixels):
    """Coarsens the colours until at most 256 remain."""
    for step in (1, 2, 4, 8, 16, 32):
        def q(p):
            if p[3] == 0:
                return (0, 0, 0, 0)
            return tuple(min(255, (v // step) * step + step // 2 if step > 1 else v) for v in p[:3]) + (
                min(255, (p[3] // step) * step + (step // 2 if step > 1 else 0)) if p[3] < 255 else 255,)
        mapped = [[q(p) for p in row] for row in pixels]
        colours = sorted({p for row in mapped for p in row})
        if len(colours) <= 256:
            return mapped, colours
    raise SystemExit("too many colours")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(size, colour_type, raw, extra=b""):
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, colour_type, 0, 0, 0))
    data += extra
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    return data


def indexed_png(pixels):
    """The embedded icon: a palette of at most 256 colours."""
    mapped, colours = quantise(pixels)
    # Transparent entries first, so that tRNS can stop at the last one that is not opaque.
    colours.sort(key=lambda c: (c[3] == 255, c))
    index = {c: i for i, c in enumerate(colours)}
    raw = b"".join(b"\x00" + bytes(index[p] for p in row) for row in mapped)
    palette = b"".join(bytes(c[:3]) for c in colours)
    alphas = [c[3] for c in colours]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    extra = chunk(b"PLTE", palette)
    if alphas:
        extra += chunk(b"tRNS", bytes(alphas))
    return png(len(pixels), 3, raw, extra), len(colours)


def rgba_png(pixels):
    """An icon theme's icon: 8-bit RGBA, fully transparent pixels stored as zeros."""
    raw = b"".join(b"\x00" + b"".join(bytes(p if p[3] else (0, 0, 0, 0)) for p in row)
                   for row in pixels)
    return png(len(pixels), 6, raw)


def ico_bitmap(pixels):
    """An icon image as Windows draws it everywhere: a 32-bit BGRA DIB, bottom row first, with its
    1-bit AND mask (set where the pixel is fully transparent, rows padded to 32 bits)."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3]) if p[3] else (0, 0, 0, 0))
                      for row in reversed(pixels) for p in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico(images):
    """An .ico file of (size, image bytes): the directory, then the images in order."""
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        data += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b"".join(image for _, image in images)


def windows_icon():
    """16 to 128 pixels as bitmaps, which every part of Windows reads; 256 as PNG, as Windows keeps
    its large images (a bitmap would take 256 KiB). The 256 pixel image samples the design four
    times per axis: it already has eight pixels per design unit."""
    images = [(size, ico_bitmap(render(size))) for size in WINDOWS_SIZES if size < 256]
    images.append((256, rgba_png(render(256, scale=4))))
    return ico(images)


def write(path, data, note):
    with open(path, "wb") as f:
        f.write(data)
    print(f"{path}: {note}")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    data, colours = indexed_png(render(DESIGN))
    write(os.path.join(folder, "autoshutdown.png"), data, f"{DESIGN}x{DESIGN}, {colours} colours")
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    for size in THEME_SIZES:
        write(os.path.join(folder, "icons", f"autoshutdown-{size}.png"), rgba_png(render(size)),
              f"{size}x{size}, RGBA")
    os.makedirs(os.path.join(folder, "windows"), exist_ok=True)
    write(os.path.join(folder, "windows", "autoshutdown.ico"), windows_icon(),
          ", ".join(str(size) for size in WINDOWS_SIZES) + " px")


if __name__ == "__main__":
    main()

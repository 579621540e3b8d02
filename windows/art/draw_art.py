#!/usr/bin/env python3
"""Draws the desktop program's pictures and writes them as 8-bit palette
BMP files beside this script: the product logo and the Orbitale banner of
the about box, and the program's icon. The icon is also written as PNG files
of 32, 48, 128 and 256 pixels, which an installation puts where desktops
look for program icons.

Run it by hand after changing the artwork and commit the files it writes;
the build only reads them. The drawing is plain pixel work with a font of
its own, so every run writes the same bytes."""

import os
import struct
import zlib

# A 5 x 9 pixel font: capitals on rows 0-6, lower case from row 2, descenders
# on rows 7-8. Blank columns at either side are trimmed, so narrow letters
# take less room.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "S": [".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "g": [".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", "###"],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    " ": ["..."],
}


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, left, top, width, height, colour):
        for y in range(top, top + height):
            for x in range(left, left + width):
                self.put(x, y, colour)


def text_width(text, scale):
    return (sum(len(GLYPHS[c][0]) for c in text) + len(text) - 1) * scale


def draw_text(canvas, text, left, top, scale, colour_of_row):
    """Draws text with its capitals' top at `top`; colour_of_row(row) gives
    the colour of each of the font's rows, so letters can shade downwards."""
    x = left
    for character in text:
        glyph = GLYPHS[character]
        for row, line in enumerate(glyph):
            for column, ink in enumerate(line):
                if ink == "#":
                    canvas.fill(x + column * scale, top + row * scale, scale, scale,
                                colour_of_row(row))
        x += (len(glyph[0]) + 1) * scale


def draw_centred(canvas, text, top, scale, colour_of_row):
    left = (canvas.width - text_width(text, scale)) // 2
    draw_text(canvas, text, left, top, scale, colour_of_row)


def product_logo():
    canvas = Canvas(277, 84, (255, 255, 255))
    # Grey letters, lighter at the top, over their shadow.
    greys = [(200, 200, 204), (188, 188, 192), (176, 176, 180), (164, 164, 168),
             (150, 150, 154), (136, 136, 140), (122, 122, 126)]
    left = (canvas.width - text_width("Sortilex", 5)) // 2
    draw_text(canvas, "Sortilex", left + 4, 7, 5, lambda row: (64, 64, 72))
    draw_text(canvas, "Sortilex", left, 3, 5, lambda row: greys[row])
    canvas.fill(24, 51, 229, 1, (160, 160, 164))
    draw_centred(canvas, "Bringing order into your virus collection", 60, 1,
                 lambda row: (48, 48, 56))
    return canvas


def orbitale_banner():
    canvas = Canvas(96, 31, (0, 0, 0))
    # A dark ground with diagonal stripes.
    for y in range(canvas.height):
        for x in range(canvas.width):
            canvas.put(x, y, (28, 30, 36) if (x + y) // 3 % 2 == 0 else (44, 48, 56))
    draw_centred(canvas, "Orbitale", 4, 2, lambda row: (24, 96, 32))
    draw_centred(canvas, "Orbitale", 3, 2, lambda row: (64, 208, 80))
    draw_centred(canvas, "OFFICIAL TOOL", 21, 1, lambda row: (144, 240, 144))
    return canvas


def program_icon(size=32):
    """A folder on a dark blue tile, with a red virus in front of it. It is
    drawn on a grid of 32 x 32 units, each pixel taking the colour of the
    shapes under its centre, so the 32-pixel icon keeps its pixel art and the
    larger ones get smooth edges in the same colours. Below 32 pixels the
    folder's outline and the spikes are a pixel wide rather than a unit, so
    they stay whole lines."""
    canvas = Canvas(size, size, (24, 40, 96))
    unit = 32 / size
    edge = max(1.0, unit)

    def paint(colour, covers):
        for y in range(size):
            for x in range(size):
                if covers((x + 0.5) * unit, (y + 0.5) * unit):
                    canvas.put(x, y, colour)

    def rectangle(left, top, width, height):
        return lambda x, y: left <= x < left + width and top <= y < top + height

    outline = (96, 64, 8)
    paint(outline, rectangle(3, 6, 11, 4))
    paint((232, 184, 56), rectangle(3 + edge, 6 + edge, 11 - 2 * edge, 4 - edge))
    paint(outline, rectangle(3, 9, 26, 19))
    paint((240, 200, 72), rectangle(3 + edge, 9 + edge, 26 - 2 * edge, 19 - 2 * edge))
    # The virus: eight spikes a unit wide from its centre, each ending in a
    # knob, under a round body with a darker rim and a light spot.
    centre = 20.5
    red, dark_red = (216, 32, 32), (120, 8, 8)
    spikes = [(0, -8), (0, 8), (-8, 0), (8, 0), (-6, -6), (6, -6), (-6, 6), (6, 6)]

    def on_spike(x, y):
        for dx, dy in spikes:
            along = max(0.0, min(1.0, ((x - centre) * dx + (y - centre) * dy) / (dx * dx + dy * dy)))
            if (x - centre - along * dx) ** 2 + (y - centre - along * dy) ** 2 < (edge / 2) ** 2:
                return True
        return False

    def on_knob(x, y):
        return any(rectangle(centre + dx - 1.5, centre + dy - 1.5, 2, 2)(x, y) for dx, dy in spikes)

    def within(radius):
        return lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= radius * radius

    paint(dark_red, on_spike)
    paint(dark_red, on_knob)
    paint(dark_red, within(5))
    paint(red, within(4))
    paint((255, 160, 160), rectangle(18, 18, 2, 2))
    return canvas


def write_bmp(canvas, path):
    """An uncompressed BMP, 8 bits per pixel, 256-colour palette, rows from
    the bottom up, each padded to four bytes."""
    palette = sorted({colour for row in canvas.pixels for colour in row})
    if len(palette) > 256:
        raise ValueError(f"{path}: {len(palette)} colours")
    index = {colour: number for number, colour in enumerate(palette)}
    row_size = (canvas.width + 3) // 4 * 4
    pixels = b"".join(
        bytes(index[colour] for colour in row) + bytes(row_size - canvas.width)
        for row in reversed(canvas.pixels))
    colour_table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    colour_table += bytes(4 * (256 - len(palette)))
    offset = 14 + 40 + len(colour_table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0,
                              len(pixels), 2835, 2835, 256, 0)
    with open(path, "wb") as file:
        file.write(file_header + info_header + colour_table + pixels)


def write_png(canvas, path):
    """A PNG of 8-bit RGB pixels, every row unfiltered, compressed by zlib."""

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data)))

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 2, 0, 0, 0)
    rows = b"".join(b"\0" + b"".join(bytes(colour) for colour in row) for row in canvas.pixels)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                   chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


ICON_SIZES = [16, 22, 24, 32, 48, 128, 256]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(product_logo(), os.path.join(here, "product_logo.bmp"))
    write_bmp(orbitale_banner(), os.path.join(here, "orbitale_banner.bmp"))
    write_bmp(program_icon(), os.path.join(here, "program_icon.bmp"))
    for size in ICON_SIZES:
        write_png(program_icon(size), os.path.join(here, f"program_icon_{size}.png"))


if __name__ == "__main__":
    main()

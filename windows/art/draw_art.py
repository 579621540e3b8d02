#!/usr/bin/env python3
"""Draws the desktop program's pictures and writes them as 8-bit palette
BMP files beside this script: the product logo and the Orbitale banner of
the about box, and the program's icon.

Run it by hand after changing the artwork and commit the files it writes;
the build only reads them. The drawing is plain pixel work with a font of
its own, so every run writes the same bytes."""

import os
import struct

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


def program_icon():
    """A folder on a dark blue tile, with a red virus in front of it."""
    canvas = Canvas(32, 32, (24, 40, 96))
    outline = (96, 64, 8)
    canvas.fill(3, 6, 11, 4, outline)
    canvas.fill(4, 7, 9, 3, (232, 184, 56))
    canvas.fill(3, 9, 26, 19, outline)
    canvas.fill(4, 10, 24, 17, (240, 200, 72))
    centre_x, centre_y = 20, 20
    red, dark_red = (216, 32, 32), (120, 8, 8)
    for dx, dy in [(0, -8), (0, 8), (-8, 0), (8, 0), (-6, -6), (6, -6), (-6, 6), (6, 6)]:
        steps = max(abs(dx), abs(dy))
        for step in range(steps + 1):
            canvas.put(centre_x + dx * step // steps, centre_y + dy * step // steps, dark_red)
        canvas.fill(centre_x + dx - 1, centre_y + dy - 1, 2, 2, dark_red)
    for y in range(-5, 6):
        for x in range(-5, 6):
            distance = x * x + y * y
            if distance <= 25:
                canvas.put(centre_x + x, centre_y + y, dark_red if distance > 16 else red)
    canvas.fill(centre_x - 2, centre_y - 2, 2, 2, (255, 160, 160))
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(product_logo(), os.path.join(here, "product_logo.bmp"))
    write_bmp(orbitale_banner(), os.path.join(here, "orbitale_banner.bmp"))
    write_bmp(program_icon(), os.path.join(here, "program_icon.bmp"))


if __name__ == "__main__":
    main()

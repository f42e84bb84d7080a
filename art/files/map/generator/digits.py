"""Digit atlases: one row of equal cells, the first cell holding the first character."""
from svgkit import *

# Liberation Sans Bold: digits stand on the baseline and are about 0.71 em tall.
DIGIT_H = 0.71


def atlas(name, cw, ch, chars, size, fill, sw, title, lift=0):
    body = []
    for i, c in enumerate(chars):
        cx = i * cw + cw / 2.0
        base = ch / 2.0 + DIGIT_H * size / 2.0 - lift
        glyph = {".": ".", "/": "/"}.get(c, c)
        body.append("  " + text(cx, base, glyph, size, fill, OUT, sw))
    write("digits", name, cw * len(chars), ch, "\n".join(body), title)


def main():
    # The round centres this label 10 units above the screen's bottom edge: the digits
    # sit 3.5 px high in their cells so their foot is not cut off.
    atlas("num_27.png", 27, 35, "0123456789", 31, WHITE, 4,
          "Digits 0-9, cells 27 x 35: the pass-card count in the round", lift=3.5)
    atlas("num_35.png", 35, 49, "./0123456789", 46, YELLOW, 5,
          "Glyphs . / 0-9, cells 35 x 49: the pack sizes in the shop")
    atlas("num_50.png", 50, 69, "123456789", 62, WHITE, 6,
          "Digits 1-9, cells 50 x 69: the level numbers on the level buttons")

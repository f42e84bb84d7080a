"""Digit atlases: one row of equal cells, the first cell holding the first character."""
from svgkit import *

# Liberation Sans Bold: digits stand on the baseline and are about 0.71 em tall.
DIGIT_H = 0.71


def foot(cx, base, half, sw, fill):
    """A foot under the one, so it is as wide as the other digits and "110" does not
    read "1 1 0": its outlined plate, and after the glyph a plain one that joins them."""
    return (rrect(cx - half, base - 7, 2 * half, 9, 2, fill, OUT, sw),
            rrect(cx - half + 2, base - 5, 2 * half - 4, 5, 0, fill, None, 0))


def atlas(name, cw, ch, chars, size, fill, sw, title, lift=0, wide=1.0, footed=False):
    """`wide` draws each glyph that much wider than the font, so that a row of them
    fills its cells and the digits of a number stand close together; `footed` gives
    the one a foot for the same reason."""
    body = []
    for i, c in enumerate(chars):
        cx = i * cw + cw / 2.0
        base = ch / 2.0 + DIGIT_H * size / 2.0 - lift
        glyph = {".": ".", "/": "/"}.get(c, c)
        under, over = foot(cx, base, cw * 0.35, sw * 0.8, fill) if footed and c == "1" else ("", "")
        if wide == 1.0:
            body.append("  " + under + text(cx, base, glyph, size, fill, OUT, sw) + over)
        else:
            body.append('  %s<g transform="translate(%s 0) scale(%s 1)">%s</g>%s' % (
                under, fmt(cx), fmt(wide), text(0, base, glyph, size, fill, OUT, sw / wide), over))
    write("digits", name, cw * len(chars), ch, "\n".join(body), title)


def pass_card_count():
    """num_27.png: the round centres this label 10 units above the screen's
    bottom edge, so a cell's lower 7.5 px lie below the screen. The digits are
    drawn as large as the cell allows above that: their ink from the cell's top
    to 18.5 px below it (9 above the edge at the lowest, inside the plate that
    the background centres on the count), and as wide as the cell, so the count
    reads on a phone-sized window."""
    cw, ch, size, sw, wide = 27, 35, 23, 2.5, 1.55
    base = 18.5 - sw / 2.0
    body = []
    for i, c in enumerate("0123456789"):
        cx = i * cw + cw / 2.0
        body.append('  <g transform="translate(%s 0) scale(%s 1)">%s</g>' % (
            fmt(cx), fmt(wide), text(0, base, c, size, WHITE, OUT, sw)))
    write("digits", "num_27.png", cw * 10, ch, "\n".join(body),
          "Digits 0-9, cells 27 x 35: the pass-card count in the round")


def main():
    pass_card_count()
    atlas("num_35.png", 35, 49, "./0123456789", 42, YELLOW, 5,
          "Glyphs . / 0-9, cells 35 x 49: the pack sizes in the shop", wide=1.22, footed=True)
    atlas("num_50.png", 50, 69, "123456789", 62, WHITE, 6,
          "Digits 1-9, cells 50 x 69: the level numbers on the level buttons")

"""Help picture: the rules as pictograms with a few words."""
from svgkit import *
from shop import card

W, H = 640, 1136  # the whole screen: a dim surround round the panel
PW, PH = 560, 740  # the panel's picture, its top left at PANEL_AT on the screen
PANEL_AT = (40, 240)  # keeps the panel's top right corner under the close button at (560, 848)
FIELD = "#26305A"
KEY_FACE, KEY_LIP = WHITE, "#C9CCDA"


def word(cx, cy, s, w=116):
    return rrect(cx - w / 2.0, cy - 21, w, 42, 12, NAVY2, OUT, 3) + text(cx, cy + 8, s, 24, "#FDFDFD")


def arrow(x_from, x_to, y, fill, thick=26):
    # a fat arrow from x_from to x_to (points at x_to)
    d = 1 if x_to > x_from else -1
    head = 34
    hx = x_to - d * head
    pts = [(x_from, y - thick / 2.0), (hx, y - thick / 2.0), (hx, y - thick / 2.0 - 14), (x_to, y),
           (hx, y + thick / 2.0 + 14), (hx, y + thick / 2.0), (x_from, y + thick / 2.0)]
    return path(poly(pts), fill, OUT, 4)


def badge_ok(cx, cy, r=24):
    return circle(cx, cy, r, MINT, OUT, 4) + path(check_path(cx, cy, r * 1.2), "none", WHITE, 6.5)


def badge_no(cx, cy, r=24):
    return circle(cx, cy, r, SKY, OUT, 4) + path(cross_path(cx, cy, r * 1.15), "none", WHITE, 6.5)


def seated_reader(cx, base, s=1.0):
    """Small seated figure behind an open newspaper (the one words fall towards)."""
    o = []
    o.append(circle(cx, base - 54 * s, 13 * s, SKIN, OUT, 3))
    o.append(path("M%s %s A13 13 0 0 1 %s %s Z" % (fmt(cx - 13 * s), fmt(base - 55 * s), fmt(cx + 13 * s), fmt(base - 55 * s)), "#6B4A3A", OUT, 2.5))
    o.append(rrect(cx - 34 * s, base - 44 * s, 68 * s, 40 * s, 3, WHITE, OUT, 3))
    o.append(path("M%s %s V%s" % (fmt(cx), fmt(base - 44 * s), fmt(base - 4 * s)), "none", GREY, 2))
    for i in range(3):
        y = base - (36 - i * 9) * s
        o.append(path("M%s %s H%s M%s %s H%s" % (fmt(cx - 28 * s), fmt(y), fmt(cx - 6 * s), fmt(cx + 6 * s), fmt(y), fmt(cx + 28 * s)), "none", GREY, 2.5))
    o.append(rrect(cx - 30 * s, base - 6 * s, 60 * s, 10 * s, 4, TROUSERS, OUT, 3))
    return "".join(o)


def lamp(cx, cy, on):
    """A warning light like the round's: each miss switches one on."""
    o = [rrect(cx - 9, cy - 27, 18, 12, 4, OUT, None, 0)]
    if on:
        for dx, dy, ex, ey in ((-23, 8, -29, 11), (23, 8, 29, 11), (-13, 21, -16, 26), (13, 21, 16, 26)):
            o.append(path("M%s %s L%s %s" % (fmt(cx + dx), fmt(cy + dy), fmt(cx + ex), fmt(cy + ey)), "none", YELLOW, 3.5))
    o.append(circle(cx, cy, 19, CORAL if on else GREY, OUT, 4))
    if on:
        o.append(path("M%s %s V%s" % (fmt(cx), fmt(cy - 10), fmt(cy + 3)), "none", WHITE, 5))
        o.append(circle(cx, cy + 10, 2.8, WHITE, None, 0))
    return "".join(o)


def key_cap(cx, cy, label=None, arrow=0, w=36, h=34):
    """A keyboard key seen from the front: a pale face over a grey lip, with a letter or an
    arrow (arrow -1 points left, +1 right)."""
    x0, y0 = cx - w / 2.0, cy - h / 2.0
    o = [rrect(x0, y0 + 4, w, h, 8, KEY_LIP, OUT, 3), rrect(x0, y0, w, h, 8, KEY_FACE, OUT, 3)]
    if arrow:
        tip, tail = cx + arrow * 11, cx - arrow * 10
        o.append(path("M%s %s H%s M%s %s L%s %s L%s %s" % (
            fmt(tail), fmt(cy), fmt(tip), fmt(tip - arrow * 8), fmt(cy - 8), fmt(tip), fmt(cy), fmt(tip - arrow * 8),
            fmt(cy + 8)), "none", OUT, 4))
    else:
        o.append(text(cx, cy + 8, label, 22, OUT))
    return "".join(o)


def key_pair(cx, cy, arrow, letter):
    """The two keys that do one thing: an arrow key, a slash, a letter key."""
    return key_cap(cx - 30, cy, arrow=arrow) + text(cx, cy + 8, "/", 22, NAVY2) + key_cap(cx + 30, cy, letter)


def pause_sign(cx, cy, s=44):
    """The round's pause button in small: yellow, two bars."""
    return (rrect(cx - s / 2.0 + 2, cy - s / 2.0 + 4, s, s, s * 0.3, NAVY0, None, 0, ' opacity="0.45"') +
            rrect(cx - s / 2.0, cy - s / 2.0, s, s, s * 0.3, YELLOW, OUT, 4) +
            path("M%s %s V%s M%s %s V%s" % (fmt(cx - s * 0.14), fmt(cy - s * 0.2), fmt(cy + s * 0.2), fmt(cx + s * 0.14),
                                            fmt(cy - s * 0.2), fmt(cy + s * 0.2)), "none", OUT, 6))


def main():
    o = []
    o.append(rrect(10, 12, PW - 14, PH - 14, 36, NAVY0, None, 0, ' opacity="0.55"'))
    o.append(rrect(4, 4, PW - 12, PH - 12, 36, CREAM, OUT, 6))
    # the close button stands over the top-right corner: the title keeps left of it
    o.append(text(246, 64, "How to play", 40, OUT))

    # --- sorting: words fall, swipe left when it belongs, right when not ---
    o.append(rrect(22, 88, 512, 318, 24, "#F6E6C4", None, 0))
    o.append(rrect(200, 100, 160, 44, 14, YELLOW, OUT, 4))
    o.append(text(280, 131, "FRUIT", 26, OUT))
    o.append(rrect(196, 154, 168, 240, 18, FIELD, OUT, 4))
    o.append(word(280, 196, "apple"))
    o.append(word(280, 272, "chair"))
    for y in (226, 304):
        o.append(path("M270 %s L280 %s L290 %s" % (fmt(y), fmt(y + 9), fmt(y)), "none", "#8A93C8", 4))
    o.append(seated_reader(280, 390, 0.75))
    o.append(arrow(206, 58, 196, MINT))
    o.append(badge_ok(92, 246))
    o.append(text(92, 298, "belongs", 24, OUT))
    o.append(arrow(354, 502, 272, SKY))
    o.append(badge_no(468, 212))
    o.append(text(468, 330, "does not", 24, OUT))
    # on a keyboard the arrow keys (or A and D) send the lowest word the same way
    o.append(key_pair(92, 338, -1, "A"))
    o.append(key_pair(468, 366, 1, "D"))

    # --- three small rules ---
    cards = [(24, 188), (198, 362), (372, 536)]
    for x0, x1 in cards:
        o.append(rrect(x0, 420, x1 - x0, 214, 22, "#F6E6C4", None, 0))
    # three lights; a miss puts one out
    cx = 106
    for i, on in enumerate((True, True, False)):
        o.append(lamp(cx - 48 + i * 48, 476, on))
    o.append(word(cx - 8, 550, "miss", 90))
    o.append(path(cross_path(cx + 52, 550, 22), "none", CORAL, 6))
    o.append(text(cx, 596, "3 lights", 24, OUT))
    o.append(text(cx, 620, "a miss lights one", 17, NAVY2))
    # twenty right sorts pass the level
    cx = 280
    o.append(text(cx - 14, 512, "20", 58, OUT))
    o.append(badge_ok(cx + 52, 492, 20))
    o.append(path(star_path(cx, 548, 22, 10), YELLOW, OUT, 4))
    o.append(path("M%s 548 H%s M%s 548 H%s" % (fmt(cx - 60), fmt(cx - 32), fmt(cx + 32), fmt(cx + 60)), "none", YELLOW, 5))
    o.append(text(cx, 596, "20 sorted", 24, OUT))
    o.append(text(cx, 620, "pass the level", 17, NAVY2))
    # the pass card sorts one word by itself
    cx = 454
    o.append(card(cx - 34, 486, 62, 44, 3.5, -8))
    o.append(path("M%s 500 Q%s 530 %s 540" % (fmt(cx - 16), fmt(cx - 2), fmt(cx + 14)), "none", OUT, 4, ' stroke-dasharray="6 6"'))
    o.append(word(cx + 24, 548, "pear", 80))
    o.append(badge_ok(cx + 44, 490, 17))
    o.append(text(cx, 596, "pass card", 24, OUT))
    o.append(text(cx, 620, "sorts 1 word", 17, NAVY2))

    # --- pausing: the pause button, or P on a keyboard; the round is kept ---
    o.append(rrect(24, 648, 512, 66, 22, "#F6E6C4", None, 0))
    o.append(pause_sign(66, 681))
    o.append(text(104, 690, "pause", 24, OUT, anchor="start"))
    o.append(key_cap(206, 679, "P"))
    o.append(text(246, 688, "your round waits for you", 20, NAVY2, anchor="start"))

    page = [
        '<rect width="%d" height="%d" fill="%s" opacity="0.72"/>' % (W, H, NAVY0),
        '<g transform="translate(%d %d)">' % PANEL_AT,
        "  " + "\n    ".join(o),
        "</g>",
    ]
    write("help", "help_2.png", W, H, "  " + "\n  ".join(page),
          "Help: words fall; swipe left (or the left arrow key, A) when the word belongs to the keyword, "
          "right (the right arrow key, D) when not; three lights; twenty sorts pass a level; a pass card "
          "sorts one word; the pause button or P keeps the round waiting")


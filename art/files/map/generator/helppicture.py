"""Help picture: the rules as pictograms with a few words."""
from svgkit import *
from shop import card

W, H = 640, 1136  # the whole screen: a dim surround round the panel
PW, PH = 560, 818  # the panel's picture, its top left at PANEL_AT on the screen
PANEL_AT = (40, 240)  # keeps the panel's top right corner under the close button at (560, 848)
FIELD = "#26305A"
KEY_FACE, KEY_LIP = WHITE, "#C9CCDA"


# The round's word tile (art/generator's wordtile pieces) at the help's scale: a navy pill with a
# lighter rim along its top, a dark outline and a shadow below, the word white with a dark outline.
TILE, TILE_RIM = "#3A4684", "#6A78C0"


def word(cx, cy, s, w=116):
    x, y, h = cx - w / 2.0, cy - 20, 40
    return (rrect(x, y + 3, w, h, h / 2.0, OUT, None, 0, ' fill-opacity="0.45"') +
            rrect(x, y, w, h, h / 2.0, TILE, OUT, 3) +
            rrect(x + 10, y + 4, w - 20, 4, 2, TILE_RIM, None, 0, ' fill-opacity="0.7"') +
            text(cx, cy + 8, s, 24, "#FDFDFD", OUT, 3))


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


def lamp(cx, cy, on, r=19):
    """A warning light like the round's: each miss switches one on."""
    k = r / 19.0
    o = [rrect(cx - 9 * k, cy - 27 * k, 18 * k, 12 * k, 4, OUT, None, 0)]
    if on:
        for dx, dy, ex, ey in ((-23, 8, -29, 11), (23, 8, 29, 11), (-13, 21, -16, 26), (13, 21, 16, 26)):
            o.append(path("M%s %s L%s %s" % (fmt(cx + dx * k), fmt(cy + dy * k), fmt(cx + ex * k), fmt(cy + ey * k)),
                          "none", YELLOW, 3.5))
    o.append(circle(cx, cy, r, CORAL if on else GREY, OUT, 4))
    if on:
        o.append(path("M%s %s V%s" % (fmt(cx), fmt(cy - 10 * k), fmt(cy + 3 * k)), "none", WHITE, 5))
        o.append(circle(cx, cy + 10 * k, 2.8, WHITE, None, 0))
    return "".join(o)


def key_cap(cx, cy, label=None, arrow=0, w=36, h=34, size=22):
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
        o.append(text(cx, cy + size * 0.36, label, size, OUT))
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


def dpad(cx, cy, side, s=34):
    """A gamepad's cross of four arms; the arm that is pressed (-1 left, +1 right) in its side's colour."""
    a = s / 3.0
    o = [path("M%s %s h%s v%s h%s v%s h%s v%s h%s v%s h%s v%s h%s Z" % (
        fmt(cx - a / 2), fmt(cy - s / 2), fmt(a), fmt(a), fmt(a), fmt(a), fmt(-a), fmt(a), fmt(-a), fmt(-a),
        fmt(-a), fmt(-a), fmt(a)), KEY_FACE, OUT, 3)]
    if side:
        x0 = cx - s / 2.0 if side < 0 else cx + a / 2.0
        o.append(rrect(x0 + 1.5, cy - a / 2 + 1.5, a - 3, a - 3, 1, MINT if side < 0 else SKY, None, 0))
    return "".join(o)


def stick(cx, cy, side, r=16):
    """The left stick seen from above, its knob pushed to one side and coloured for it."""
    return circle(cx, cy, r, KEY_LIP, OUT, 3) + circle(cx + side * 6, cy, r - 6, MINT if side < 0 else SKY, OUT, 3)


def pad_button(cx, cy, label, fill, r=16):
    """A round face button of a gamepad with its letter."""
    return circle(cx, cy, r, fill, OUT, 3) + text(cx, cy + 7, label, 19, OUT)


def pad_controls(cx, cy, side):
    """The gamepad's way to send the lowest word to one side: the d-pad's arm or a push of the stick."""
    return dpad(cx - 30, cy, side) + text(cx, cy + 8, "/", 22, NAVY2) + stick(cx + 30, cy, side)


def main():
    o = []
    o.append(rrect(10, 12, PW - 14, PH - 14, 36, NAVY0, None, 0, ' opacity="0.55"'))
    o.append(rrect(4, 4, PW - 12, PH - 12, 36, CREAM, OUT, 6))
    # the close button stands over the top-right corner: the title keeps left of it
    o.append(text(246, 64, "How to play", 40, OUT))

    # --- sorting: words fall, swipe left when it belongs, right when not ---
    o.append(rrect(22, 88, 512, 342, 24, "#F6E6C4", None, 0))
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
    o.append(text(98, 298, "belongs", 26, OUT))
    o.append(arrow(354, 502, 272, SKY))
    o.append(badge_no(468, 212))
    o.append(text(462, 330, "does not", 26, OUT))
    # a keyboard's arrow keys (or A and D) and a gamepad's d-pad or stick send the lowest word the same way
    o.append(key_pair(98, 338, -1, "A"))
    o.append(pad_controls(98, 386, -1))
    o.append(key_pair(462, 370, 1, "D"))
    o.append(pad_controls(462, 410, 1))

    # --- three small rules ---
    top = 442
    cards = [(24, 188), (198, 362), (372, 536)]
    for x0, x1 in cards:
        o.append(rrect(x0, top, x1 - x0, 224, 22, "#F6E6C4", None, 0))
    # three lights as the round hangs them, the middle one larger; two misses light the outer two
    cx = 106
    for dx, on, big in ((-50, True, False), (0, False, True), (50, True, False)):
        o.append(lamp(cx + dx, top + 50 + (4 if big else 0), on, 21 if big else 17))
    o.append(word(cx - 8, top + 122, "miss", 90))
    o.append(path(cross_path(cx + 52, top + 122, 22), "none", CORAL, 6))
    o.append(text(cx, top + 170, "3 lights", 26, OUT))
    o.append(text(cx, top + 200, "1 lit per miss", 21, NAVY2))
    # twenty right sorts pass the level
    cx = 280
    o.append(text(cx - 14, top + 84, "20", 58, OUT))
    o.append(badge_ok(cx + 52, top + 64, 20))
    o.append(path(star_path(cx, top + 120, 22, 10), YELLOW, OUT, 4))
    o.append(path("M%s %s H%s M%s %s H%s" % (fmt(cx - 60), fmt(top + 120), fmt(cx - 32), fmt(cx + 32), fmt(top + 120),
                                          fmt(cx + 60)), "none", YELLOW, 5))
    o.append(text(cx, top + 170, "20 sorted", 26, OUT))
    o.append(text(cx, top + 200, "pass the level", 21, NAVY2))
    # the pass card sorts one word by itself
    cx = 454
    o.append(card(cx - 34, top + 58, 62, 44, 3.5, -8))
    o.append(path("M%s %s Q%s %s %s %s" % (fmt(cx - 16), fmt(top + 72), fmt(cx - 2), fmt(top + 102), fmt(cx + 14),
                                         fmt(top + 112)), "none", OUT, 4, ' stroke-dasharray="6 6"'))
    o.append(word(cx + 24, top + 120, "pear", 80))
    o.append(badge_ok(cx + 44, top + 62, 17))
    o.append(text(cx, top + 170, "pass card", 26, OUT))
    o.append(text(cx, top + 200, "sorts 1 word", 21, NAVY2))

    # --- pausing: the pause button, P or Start; the pause window plays on, restarts or leaves ---
    top = 680
    o.append(rrect(24, top, 512, 122, 22, "#F6E6C4", None, 0))
    y = top + 32
    o.append(pause_sign(52, y, 40))
    o.append(key_cap(100, y - 2, "P"))
    o.append(key_cap(160, y - 2, "Start", w=66, size=18))
    o.append(text(206, y + 8, "pauses: play on or restart", 22, OUT, anchor="start"))
    # menus and windows: a focus ring that the arrow keys, Tab, the d-pad or the stick move
    y = top + 88
    o.append(key_cap(48, y - 2, "Tab", w=50, size=18))
    o.append(dpad(102, y, 0, 32))
    o.append(text(126, y + 8, "move", 22, OUT, anchor="start"))
    o.append(key_cap(226, y - 2, "Enter", w=66, size=18))
    o.append(pad_button(282, y, "A", MINT))
    o.append(text(306, y + 8, "press", 22, OUT, anchor="start"))
    o.append(pad_button(392, y, "B", CORAL))
    o.append(text(416, y + 8, "back", 22, OUT, anchor="start"))

    page = [
        '<rect width="%d" height="%d" fill="%s" opacity="0.72"/>' % (W, H, NAVY0),
        '<g transform="translate(%d %d)">' % PANEL_AT,
        "  " + "\n    ".join(o),
        "</g>",
    ]
    write("help", "help_2.png", W, H, "  " + "\n  ".join(page),
          "Help: words fall; swipe left (the left arrow key, A, the d-pad or the stick) when the word belongs "
          "to the keyword, right when not; three lights, two misses light the outer two; twenty sorts pass "
          "a level; a pass card sorts one word; the pause button, P or Start pauses, and the pause window "
          "plays on or restarts; in menus Tab, the arrows, the d-pad or the stick move, Enter or A presses, "
          "B goes back")

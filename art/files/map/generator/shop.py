"""Shop: the overlay frame, the pack bar, the pass-card icon and the get button."""
from svgkit import *

H = 1136
ROWS = [790, 670, 550, 430, 310]
PANEL = (36, 196, 604, 972)  # x0, y0 (bottom), x1, y1 (top) in design units


def sy(y):
    return H - y


def card(cx, cy, w, h, sw=4, tilt=0):
    """The pass card as the round's pass-card button shows it: white, a violet stripe, a tick."""
    x0, y0 = cx - w / 2.0, cy - h / 2.0
    o = ['<g transform="rotate(%s %s %s)">' % (fmt(tilt), fmt(cx), fmt(cy))]
    o.append(rrect(x0 + 2, y0 + 5, w, h, h * 0.17, NAVY0, None, 0, ' opacity="0.45"'))
    o.append(rrect(x0, y0, w, h, h * 0.17, WHITE, OUT, sw))
    o.append(rrect(x0 + sw / 2.0, y0 + h * 0.22, w - sw, h * 0.2, 0, VIOLET, None, 0))
    o.append(path("M%s %s L%s %s L%s %s" % (
        fmt(x0 + w * 0.27), fmt(y0 + h * 0.65), fmt(x0 + w * 0.42), fmt(y0 + h * 0.83),
        fmt(x0 + w * 0.73), fmt(y0 + h * 0.48)), "none", MINT, sw * 1.5))
    o.append("</g>")
    return "".join(o)


def pass_card_icon():
    w, h = 100, 92
    o = [card(50, 46, 82, 60, 4, -8)]
    write("shop", "passCar.png", w, h, "  " + "\n  ".join(o), "Pass card icon of a shop row")


BAR_W, BAR_H = 440, 60


def bag_frame():
    w, h = BAR_W, BAR_H
    o = []
    o.append(rrect(3, 3, w - 6, h - 6, 27, NAVY2, OUT, 5))
    o.append(path("M30 %s H%s" % (fmt(h - 12), fmt(w - 30)), "none", NAVY1, 5))
    # the count label is centred at (215, 30) from the lower left: a dark window behind it
    o.append(rrect(131, 8, 168, 44, 16, NAVY0, OUT, 3))
    o.append(path(cross_path(119, 30, 16), "none", CREAM, 5))
    write("shop", "ShBagframe.png", w, h, "  " + "\n  ".join(o),
          "Pack bar of a shop row; the number of cards stands centred at (215, 30)")


def buy_button():
    w, h = 132, 96
    o = []
    o.append(rrect(6, 12, w - 10, h - 16, 26, NAVY0, None, 0, ' opacity="0.5"'))
    o.append(rrect(4, 6, w - 10, h - 16, 26, MINT, OUT, 5))
    o.append(rrect(14, 14, w - 30, 16, 8, WHITE, None, 0, ' opacity="0.35"'))
    o.append(path("M28 %s H56 M42 %s V%s" % (fmt(h / 2.0 - 4), fmt(h / 2.0 - 18), fmt(h / 2.0 + 10)), "none", WHITE, 9))
    o.append(text(90, h / 2.0 + 7, "GET", 24, OUT))
    write("shop", "ShBuy.png", w, h, "  " + "\n  ".join(o), "Button that adds the row's pass cards")


def shop_frame():
    W = 640
    x0, yb, x1, yt = PANEL
    o = []
    # dim the screen below, nearly hiding it: the shop takes every touch while it is open
    o.append('<rect width="640" height="1136" fill="%s" opacity="0.9"/>' % NAVY0)
    o.append(rrect(x0 + 4, sy(yt) + 8, x1 - x0, yt - yb, 40, NAVY0, None, 0, ' opacity="0.6"'))
    o.append(rrect(x0, sy(yt), x1 - x0, yt - yb, 40, CREAM, OUT, 6))
    # title ribbon, left of the close button at the top right
    ty = sy(yt - 62)
    o.append(path("M76 %s H116 V%s H76 L90 %s Z" % (fmt(ty - 24), fmt(ty + 30), fmt(ty + 3)), VIOLET, OUT, 4))
    o.append(path("M484 %s H444 V%s H484 L470 %s Z" % (fmt(ty - 24), fmt(ty + 30), fmt(ty + 3)), VIOLET, OUT, 4))
    o.append(rrect(100, ty - 34, 360, 62, 18, YELLOW, OUT, 5))
    o.append(card(148, ty - 3, 54, 38, 3, -8))
    o.append(text(306, ty + 11, "PASS CARDS", 32, OUT))
    # inner well holding the five rows
    o.append(rrect(60, sy(846), 520, 846 - 252, 28, "#F6E6C4", None, 0))
    for i, y in enumerate(ROWS):
        if i:
            o.append(path("M92 %s H548" % fmt(sy(y + 60)), "none", "#E8D3A8", 3, ' stroke-dasharray="10 10"'))
    # bottom hint: the cards sort a word each
    o.append(text(320, sy(222), "Each pass card sorts one word for you.", 22, NAVY2, weight="bold"))
    write("shop", "ShopFrame.png", W, H, "  " + "\n  ".join(o), "Shop overlay: dimmed screen and the pass-card panel")


def main():
    pass_card_icon()
    bag_frame()
    buy_button()
    shop_frame()

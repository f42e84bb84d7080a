"""Level map: the tower (background, lit floors, lamps, figures, trophies), season buttons and
the level selection window. The tower's numbers below are the layout's positions."""
import math
import random

from svgkit import *

H = 1136
CX = 318  # the big lights stand at W/2 - 2
YB = [52, 192, 343, 470, 577, 668, 750, 814]
YM = [283, 423, 553, 658, 748, 818, 876, 934]
DX = [0, -3, 0, 0, 0, 0, 0, -2]
DY = [-6, 4, -2, 3, 3, 3, -4, 40]
TH = [74, 120, 110, 96, 80, 72, 60, 52]
TW = [460, 420, 380, 340, 300, 264, 230, 200]
ACCENT = [MINT, SKY, VIOLET, CORAL, MINT, SKY, VIOLET, CORAL]
TROPHY = (320, 1018)
MARGIN = 3


UPPER = range(4, 8)  # floors 5 to 8, whose faces are the shortest
RING = 6  # the lamp's ring reaches this far out from its glass radius


def upper_lamps():
    """Glass radius of the upper floors' lamps: as big as the tightest of them allows.

    A lamp set in its face may reach the outer edge of the face's outline with its ring, which
    keeps its hole inside the face; floor 8's lamp stands on its roof and takes the same size, so
    the top floors read as one row of numbers."""
    room = min(min(TH[g] / 2.0 - DY[g], TH[g] / 2.0 + DY[g]) + 2 - RING for g in UPPER if g < 7)
    return int(room)


ER = [20, 24, 22, 20] + [upper_lamps()] * len(UPPER)  # emblem glass radius per floor


def top(g):
    return YB[g] + TH[g] / 2.0


def bottom(g):
    return YB[g] - TH[g] / 2.0


def emblem_off(g):
    # small light centre relative to the big light centre, y up
    return (320 + DX[g] - CX, DY[g])


def roof_lamp_clearance(wh):
    """Half the width the roof lamp covers at the top of floor 8's windows (wh high), so the
    windows keep clear of it."""
    h = TH[7]
    dy = DY[7] - (h * 0.04 + wh / 2.0)
    r = ER[7] + RING
    return math.sqrt(max(0.0, r * r - dy * dy))


def windows(g, ox, oy, lit):
    """Arched windows left and right of the emblem; (ox, oy) is the face centre in svg space."""
    w, h = TW[g], TH[g]
    wh = h * 0.46
    ww = max(14.0, wh * 0.55)
    gap = ww * 0.75
    inner = ER[g] + 14 if g < 7 else roof_lamp_clearance(wh) + 4
    out = []
    fill = YELLOW if lit else NAVY0
    yc = oy - h * 0.04
    n = int((w / 2.0 - inner - 16) // (ww + gap))
    for side in (-1, 1):
        for i in range(n):
            cx = ox + side * (inner + ww / 2.0 + i * (ww + gap))
            x0, x1 = cx - ww / 2.0, cx + ww / 2.0
            y0, y1 = yc - wh / 2.0, yc + wh / 2.0
            d = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
                fmt(x0), fmt(y1), fmt(x0), fmt(y0 + ww / 2.0), fmt(ww / 2.0), fmt(ww / 2.0),
                fmt(x1), fmt(y0 + ww / 2.0), fmt(x1), fmt(y1))
            out.append(path(d, fill, OUT, 3))
            if lit:
                # a pale pane line so lit windows read as glass
                out.append(path("M%s %s L%s %s" % (fmt(cx), fmt(y0 + 4), fmt(cx), fmt(y1 - 2)), "none", "#FFE9A8", 2.5))
    return out


def face(g, ox, oy, lit):
    """The front of tower group g centred at svg point (ox, oy).

    The lit face leaves a round hole where the group's small light goes, so the small
    light shows the same whether it is drawn above or below the face."""
    w, h = TW[g], TH[g]
    x0, y0 = ox - w / 2.0, oy - h / 2.0
    r = 12
    ex, ey = emblem_off(g)
    ecx, ecy = ox + ex, oy - ey
    wall = CREAM if lit else NAVY2
    band = ACCENT[g] if lit else NAVY1
    parts = []
    rect_d = "M%s %s H%s A%d %d 0 0 1 %s %s V%s A%d %d 0 0 1 %s %s H%s A%d %d 0 0 1 %s %s V%s A%d %d 0 0 1 %s %s Z" % (
        fmt(x0 + r), fmt(y0), fmt(x0 + w - r), r, r, fmt(x0 + w), fmt(y0 + r), fmt(y0 + h - r), r, r,
        fmt(x0 + w - r), fmt(y0 + h), fmt(x0 + r), r, r, fmt(x0), fmt(y0 + h - r), fmt(y0 + r), r, r,
        fmt(x0 + r), fmt(y0))
    has_emblem = g < 7
    if lit and has_emblem:
        er = ER[g]
        hole = "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
            fmt(ecx - er), fmt(ecy), fmt(er), fmt(er), fmt(ecx + er), fmt(ecy), fmt(er), fmt(er), fmt(ecx - er), fmt(ecy))
        parts.append(path(rect_d + " " + hole, wall, None, 0, ' fill-rule="evenodd"'))
    else:
        parts.append(path(rect_d, wall, None, 0))
    # coloured band along the foot of the face
    bh = 8
    parts.append(path("M%s %s H%s V%s A%d %d 0 0 1 %s %s H%s A%d %d 0 0 1 %s %s Z" % (
        fmt(x0), fmt(y0 + h - bh), fmt(x0 + w), fmt(y0 + h - r), r, r, fmt(x0 + w - r), fmt(y0 + h),
        fmt(x0 + r), r, r, fmt(x0), fmt(y0 + h - r)), band, None, 0))
    parts.append(path("M%s %s H%s" % (fmt(x0 + 2), fmt(y0 + h - bh), fmt(x0 + w - 2)), "none", OUT, 3))
    # a soft lighter strip under the top edge
    parts.append(path("M%s %s H%s" % (fmt(x0 + 10), fmt(y0 + 7), fmt(x0 + w - 10)), "none",
                      WHITE if lit else "#3E4B8C", 4, ' opacity="0.7"'))
    parts.extend(windows(g, ox, oy, lit))
    parts.append(path(rect_d, "none", OUT, 4))
    if has_emblem:
        if not lit:
            parts.append(emblem(g, ecx, ecy, False))
        else:
            parts.append(circle(ecx, ecy, ER[g] + 3, "none", OUT, 6))
    return "\n  ".join(parts)


def emblem(g, cx, cy, lit):
    """Round window with the group's number; lit = yellow glass, else dark glass."""
    er = ER[g]
    glass = YELLOW if lit else NAVY1
    num = OUT if lit else GREY
    out = [circle(cx, cy, er + 1, glass, None)]
    if lit:
        out.append(path("M%s %s A%s %s 0 0 1 %s %s" % (
            fmt(cx - er * 0.62), fmt(cy - er * 0.3), fmt(er * 0.7), fmt(er * 0.7), fmt(cx - er * 0.1), fmt(cy - er * 0.68)),
            "none", "#FFF1C2", max(2.5, er * 0.16)))
    size = er * 1.35
    out.append(text(cx, cy + size * 0.355, str(g + 1), size, num))
    out.append(circle(cx, cy, er + 3, "none", OUT, 6))
    return "".join(out)


def big_light(g):
    w, h = TW[g] + 2 * MARGIN, TH[g] + 2 * MARGIN
    body = "  " + face(g, w / 2.0, h / 2.0, True)
    write("map", "biglight_on_0%d.png" % (g + 1), w, h, body,
          "Floor %d of the tower, lit: the floor's tap target" % (g + 1))


def small_light(g):
    s = 2 * (ER[g] + 8)
    c = s / 2.0
    body = "  " + emblem(g, c, c, True)
    write("map", "light_on_0%d.png" % (g + 1), s, s, body, "Round lamp of floor %d, lit" % (g + 1))


def sy(y):
    return H - y


def roof(g):
    """Sloped roof between floor g and floor g + 1 (background)."""
    yb = sy(top(g)) - 1
    if g < 7:
        yt = sy(bottom(g + 1)) + 1
        wt = TW[g + 1] - 10
    else:
        yt = sy(top(g) + 14)
        wt = 110
    wb = TW[g] + 14
    pts = [(CX - wb / 2.0, yb), (CX + wb / 2.0, yb), (CX + wt / 2.0, yt), (CX - wt / 2.0, yt)]
    out = [path(poly(pts), VIOLET, OUT, 4)]
    # tile lines
    n = max(3, int(wb / 40))
    for i in range(1, n):
        f = i / float(n)
        xb = CX - wb / 2.0 + f * wb
        xt = CX - wt / 2.0 + f * wt
        out.append(path("M%s %s L%s %s" % (fmt(xb), fmt(yb - 2), fmt(xt), fmt(yt + 2)), "none", "#6F52D6", 2.5))
    return "\n  ".join(out)


def background():
    W = 640
    rnd = random.Random(4)
    b = []
    b.append('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>' % (NAVY0, "#2C3868"))
    b.append('<rect width="640" height="1136" fill="url(#sky)"/>')
    # stars
    for i in range(70):
        x, y = rnd.uniform(8, 632), rnd.uniform(20, 900)
        r = rnd.choice([1.2, 1.6, 2.0, 2.4])
        b.append(circle(x, y, r, rnd.choice([WHITE, CREAM, "#FFE9A8"]), None, 0, ' opacity="%s"' % fmt(rnd.uniform(0.45, 0.95))))
    for x, y, s in [(96, 150, 9), (560, 300, 8), (470, 110, 7), (60, 520, 7), (590, 640, 6), (150, 420, 6)]:
        b.append(path(star_path(x, y, s, s * 0.35, 4, -90), "#FFE9A8", None, 0))
    # moon
    b.append(circle(120, 150, 44, CREAM, OUT, 4))
    b.append(circle(140, 135, 40, NAVY0, None, 0))
    # clouds behind the tower
    for cx, cy, s in [(80, 760, 1.0), (560, 560, 1.1), (90, 980, 0.8), (540, 900, 0.9), (500, 230, 0.8)]:
        b.append('<g opacity="0.55">' + "".join(
            circle(cx + dx * s, cy + dy * s, r * s, NAVY2, None, 0) for dx, dy, r in
            [(-40, 6, 24), (-12, -8, 32), (22, -2, 28), (48, 8, 20)]) +
            rrect(cx - 64 * s, cy + 4 * s, 132 * s, 24 * s, 12 * s, NAVY2, None, 0) + "</g>")
    # hills and ground
    b.append(path("M0 1062 C120 1020 220 1050 320 1040 C430 1030 520 1010 640 1050 V1136 H0 Z", NAVY1, None, 0))
    b.append(path("M0 1110 C140 1096 500 1096 640 1110 V1136 H0 Z", "#1F284A", None, 0))
    # a soft glow behind the tower
    b.append('<ellipse cx="%d" cy="%d" rx="300" ry="560" fill="%s" opacity="0.18"/>' % (CX, sy(520), NAVY2))
    # spire and trophy stand above floor 8
    b.append(roof(7))
    sp_bot, sp_top = sy(top(7) + 14), sy(TROPHY[1] - 62)
    b.append(path(poly([(CX - 22, sp_bot), (CX + 22, sp_bot), (CX + 12, sp_top), (CX - 12, sp_top)]), NAVY2, OUT, 4))
    b.append(rrect(TROPHY[0] - 60, sp_top - 8, 120, 14, 7, VIOLET, OUT, 4))
    b.append(path("M%s %s H%s" % (fmt(CX - 8), fmt(sp_bot - 20), fmt(CX + 8)), "none", "#3E4B8C", 3))
    for g in range(7):
        b.append(roof(g))
    for g in range(8):
        b.append(face(g, CX, sy(YB[g]), False))
    # the roof lamp of floor 8 sits on the roof, not on the face
    ex, ey = emblem_off(7)
    b.append(emblem(7, CX + ex, sy(YB[7] + ey), False))
    write("map", "upgradebg.png", W, H, "  " + "\n  ".join(b),
          "Level map background: night sky and the tower of eight floors, unlit")


def figure(cx, feet, s, arms_up=False, flag=None, mirror=False):
    """Standing reader figure, feet at svg y `feet`, height about 84 * s; mirrored, the flag
    is in its left hand."""
    if mirror:
        return '<g transform="translate(%s 0) scale(-1 1)">%s</g>' % (fmt(2 * cx), figure(cx, feet, s, arms_up, flag))
    o = []
    sw = max(2.5, 3.2 * s)
    leg_w, leg_h = 10 * s, 28 * s
    hip = feet - leg_h
    o.append(rrect(cx - 12 * s, hip - 2 * s, leg_w, leg_h + 2 * s, 4 * s, TROUSERS, OUT, sw))
    o.append(rrect(cx + 2 * s, hip - 2 * s, leg_w, leg_h + 2 * s, 4 * s, TROUSERS, OUT, sw))
    o.append(rrect(cx - 15 * s, feet - 5 * s, 15 * s, 7 * s, 3 * s, OUT, None))
    o.append(rrect(cx + 1 * s, feet - 5 * s, 15 * s, 7 * s, 3 * s, OUT, None))
    sh = hip - 30 * s
    # arms
    if arms_up:
        o.append(path("M%s %s L%s %s" % (fmt(cx - 13 * s), fmt(sh + 6 * s), fmt(cx - 26 * s), fmt(sh - 18 * s)), "none", OUT, 10 * s))
        o.append(path("M%s %s L%s %s" % (fmt(cx - 13 * s), fmt(sh + 6 * s), fmt(cx - 26 * s), fmt(sh - 18 * s)), "none", SHIRT, 5 * s))
        o.append(circle(cx - 27 * s, sh - 20 * s, 5 * s, SKIN, OUT, sw * 0.8))
    else:
        o.append(path("M%s %s L%s %s" % (fmt(cx - 13 * s), fmt(sh + 6 * s), fmt(cx - 20 * s), fmt(sh + 26 * s)), "none", OUT, 10 * s))
        o.append(path("M%s %s L%s %s" % (fmt(cx - 13 * s), fmt(sh + 6 * s), fmt(cx - 20 * s), fmt(sh + 26 * s)), "none", SHIRT, 5 * s))
        o.append(circle(cx - 20 * s, sh + 28 * s, 5 * s, SKIN, OUT, sw * 0.8))
    # raised right arm holding a flag
    hx, hy = cx + 26 * s, sh - 18 * s
    if flag is not None:
        pole_top = hy - 34 * s
        o.append(path("M%s %s L%s %s" % (fmt(hx), fmt(hy + 10 * s), fmt(hx), fmt(pole_top)), "none", OUT, 3.5 * s))
        o.append(path(poly([(hx, pole_top), (hx + 30 * s, pole_top + 9 * s), (hx, pole_top + 18 * s)]), flag, OUT, sw * 0.8))
    o.append(path("M%s %s L%s %s" % (fmt(cx + 13 * s), fmt(sh + 6 * s), fmt(hx), fmt(hy)), "none", OUT, 10 * s))
    o.append(path("M%s %s L%s %s" % (fmt(cx + 13 * s), fmt(sh + 6 * s), fmt(hx), fmt(hy)), "none", SHIRT, 5 * s))
    o.append(circle(hx, hy, 5 * s, SKIN, OUT, sw * 0.8))
    # body
    o.append(rrect(cx - 15 * s, sh, 30 * s, 32 * s, 9 * s, SHIRT, OUT, sw))
    o.append(path("M%s %s L%s %s L%s %s" % (fmt(cx - 5 * s), fmt(sh + 1 * s), fmt(cx), fmt(sh + 8 * s), fmt(cx + 5 * s), fmt(sh + 1 * s)), "none", WHITE, 2.2 * s))
    # head
    hcy = sh - 13 * s
    o.append(circle(cx, hcy, 13 * s, SKIN, OUT, sw))
    o.append(path("M%s %s A%s %s 0 0 1 %s %s Q%s %s %s %s Z" % (
        fmt(cx - 13 * s), fmt(hcy - 1 * s), fmt(13 * s), fmt(13 * s), fmt(cx + 13 * s), fmt(hcy - 1 * s),
        fmt(cx), fmt(hcy - 8 * s), fmt(cx - 13 * s), fmt(hcy - 1 * s)), "#6B4A3A", OUT, sw * 0.8))
    o.append(circle(cx - 8 * s, hcy + 6 * s, 2.6 * s, CORAL, None, 0, ' opacity="0.45"'))
    o.append(circle(cx + 8 * s, hcy + 6 * s, 2.6 * s, CORAL, None, 0, ' opacity="0.45"'))
    o.append(circle(cx - 4.5 * s, hcy + 2 * s, 1.8 * s, OUT, None))
    o.append(circle(cx + 4.5 * s, hcy + 2 * s, 1.8 * s, OUT, None))
    o.append(path("M%s %s Q%s %s %s %s" % (fmt(cx - 4 * s), fmt(hcy + 6.5 * s), fmt(cx), fmt(hcy + 10 * s), fmt(cx + 4 * s), fmt(hcy + 6.5 * s)), "none", OUT, 1.8 * s))
    return "\n  ".join(o)


FIG_SCALE = [1.0, 0.95, 0.88, 0.82, 0.76, 0.7, 0.66, 0.62]
FIG_DX = -64  # stand left of the floor's middle so the next floor's number stays visible
FIG_DX_7 = -72  # on floor 7's roof, clear of the roof lamp of floor 8


def man(g):
    gap = (bottom(g + 1) - top(g)) if g < 7 else 14
    feet_y = top(g) + gap * 0.55
    h = int(round(2 * (YM[g] - feet_y)))
    w = 200
    s = FIG_SCALE[g]
    feet = h  # picture's bottom edge is where the feet stand
    body = "  " + figure(w / 2.0 + (FIG_DX_7 if g == 6 else FIG_DX), feet - 1, s, arms_up=(g == 7),
                         flag=ACCENT[g] if g < 7 else YELLOW, mirror=True)  # the flag away from the number
    write("map", "man_0%d.png" % (g + 1), w, h, body,
          "The player's figure on the roof of floor %d; its feet are at the bottom edge" % (g + 1))


def cup(n):
    """Trophy; the same outline for every group, gold rising with the groups reached."""
    w, h = 140, 124
    cx = w / 2.0
    frac = n / 8.0
    outline = ("M%s 14 H%s C%s 62 %s 74 %s 80 L%s 92 H%s L%s 102 H%s V114 H%s V102 H%s L%s 92 H%s L%s 80 C%s 74 %s 62 %s 14 Z" % (
        fmt(cx - 42), fmt(cx + 42), fmt(cx + 44), fmt(cx + 30), fmt(cx + 10), fmt(cx + 9), fmt(cx + 20), fmt(cx + 28),
        fmt(cx + 34), fmt(cx - 34), fmt(cx - 28), fmt(cx - 20), fmt(cx - 9), fmt(cx - 10), fmt(cx - 30), fmt(cx - 44), fmt(cx - 42)))
    handles = ("M%s 26 C%s 26 %s 64 %s 62 M%s 26 C%s 26 %s 64 %s 62" % (
        fmt(cx - 40), fmt(cx - 66), fmt(cx - 58), fmt(cx - 24), fmt(cx + 40), fmt(cx + 66), fmt(cx + 58), fmt(cx + 24)))
    gold_top = 114 - frac * 100
    o = ['<defs><clipPath id="c"><path d="%s"/></clipPath></defs>' % outline]
    if n == 8:
        for i in range(12):
            a = math.radians(i * 30 + 15)
            o.append(path("M%s %s L%s %s" % (fmt(cx + 48 * math.cos(a)), fmt(56 + 48 * math.sin(a)),
                                            fmt(cx + 62 * math.cos(a)), fmt(56 + 62 * math.sin(a))), "none", "#FFE9A8", 4))
    o.append(path(handles, "none", OUT, 11))
    o.append(path(handles, "none", YELLOW if n == 8 else "#C9CCDA", 5))
    o.append(path(outline, "#C9CCDA", None, 0))
    o.append('<g clip-path="url(#c)">' + rrect(0, gold_top, w, h, 0, YELLOW, None, 0) +
             path("M0 %s H%s" % (fmt(gold_top), fmt(w)), "none", "#FFE08A", 4) +
             rrect(cx - 30, 20, 10, 46, 5, WHITE, None, 0, ' opacity="0.55"') + "</g>")
    o.append(path(outline, "none", OUT, 4.5))
    o.append(rrect(cx - 34, 102, 68, 12, 4, NAVY2, OUT, 4))
    # group marks: eight dots on the bowl, those reached lit
    for i in range(8):
        x = cx - 28 + i * 8
        o.append(circle(x, 40, 3, YELLOW if i < n else NAVY2, OUT, 1.8))
    if n == 8:
        o.append(path(star_path(cx, 60, 14, 6), WHITE, OUT, 3))
    write("map", "cup_0%d.png" % n, w, h, "  " + "\n  ".join(o),
          "Season trophy after %d of 8 floors" % n)


def season_button(name, num, fill, point_left, locked):
    w, h = 96, 116
    # the buttons stand 3.2 units from the screen's side: the tip (and its outline) keeps
    # 8 units clear of that edge
    if point_left:
        d = "M26 8 H82 Q90 8 90 16 V100 Q90 108 82 108 H26 L8 58 Z"
    else:
        d = "M14 8 H70 L88 58 L70 108 H14 Q6 108 6 100 V16 Q6 8 14 8 Z"
    o = []
    o.append('<g transform="translate(0 4)">' + path(d, NAVY0, OUT, 0, ' opacity="0.6"') + "</g>")
    o.append(path(d, fill, OUT, 5))
    cx = 53 if point_left else 43
    o.append(text(cx, 32, "SEASON", 13.5, OUT))
    o.append(text(cx, 92, str(num), 58, WHITE, OUT, 5))
    if locked:
        o.append(padlock(cx + 29, 94, 22, CREAM, 3))
    write("map", name, w, h, "  " + "\n  ".join(o),
          "Season %d button%s" % (num, " (locked)" if locked else ""))


def second_notice():
    w, h = 520, 420
    o = []
    o.append(rrect(10, 16, w - 20, h - 22, 36, NAVY0, None, 0, ' opacity="0.55"'))
    o.append(rrect(6, 6, w - 16, h - 20, 36, CREAM, OUT, 6))
    # the close button stands at (0.87 w, 0.84 h) from the lower left: keep that corner clear
    o.append(text(230, 78, "Season 2", 44, OUT))
    # pictograms: season 1 trophy -> unlocks -> season 2
    o.append(rrect(40, 118, 170, 170, 28, MINT, OUT, 5))
    o.append(text(125, 166, "SEASON", 20, OUT))
    o.append(text(125, 258, "1", 90, WHITE, OUT, 6))
    o.append(path(star_path(180, 252, 20, 8), YELLOW, OUT, 3))
    o.append(path("M224 203 H282 M266 186 L286 203 L266 220", "none", OUT, 8))
    o.append(rrect(300, 118, 170, 170, 28, GREY, OUT, 5))
    o.append(text(385, 166, "SEASON", 20, OUT))
    o.append(text(385, 258, "2", 90, WHITE, OUT, 6))
    o.append(padlock(440, 262, 38, CREAM, 4))
    o.append(text(255, 334, "Pass all 40 levels", 30, OUT))
    o.append(text(255, 372, "of season 1 first.", 30, OUT))
    write("map", "second_no.png", w, h, "  " + "\n  ".join(o),
          "Notice: season 2 opens once season 1 is passed")


# Level selection window ------------------------------------------------------
BTN = 100
# centre (from the lower left) and radius of the badge: the number label is centred at (35, 33)
# and its digits land at (35, 32.5), so the badge stands round them as far as the picture's
# lower and left edges allow (its outline ends at them)
BADGE = (36, 35.5, 33)


def level_button(name, locked):
    w = h = BTN
    bx, by, br = BADGE
    cx, cy = bx, h - by
    o = []
    o.append(circle(cx + 1, cy + 4, br, NAVY0, None, 0, ' opacity="0.45"'))
    o.append(circle(cx, cy, br, GREY if locked else MINT, OUT, 5))
    o.append(circle(cx, cy, br - 8, "#A9ADC2" if locked else "#7FEBBC", None, 0))
    o.append(path("M%s %s A%s %s 0 0 1 %s %s" % (fmt(cx - br * 0.62), fmt(cy - br * 0.18), fmt(br * 0.66), fmt(br * 0.66),
                                                fmt(cx + br * 0.05), fmt(cy - br * 0.66)), "none", WHITE, 4, ' opacity="0.8"'))
    if locked:
        o.append(padlock(78, 24, 30, CREAM, 3.5))
    write("map", name, w, h, "  " + "\n  ".join(o),
          "Level button, %s; the level number label is centred at (35, 33)" % ("locked" if locked else "open"))


def rank_title(g):
    w, h = 280, 76
    o = []
    o.append(path("M6 20 H36 V66 H6 L18 43 Z", ACCENT[g], OUT, 4))
    o.append(path("M274 20 H244 V66 H274 L262 43 Z", ACCENT[g], OUT, 4))
    o.append(rrect(26, 8, 228, 54, 14, YELLOW, OUT, 5))
    o.append(text(140, 48, "FLOOR %d" % (g + 1), 34, OUT))
    write("map", "rankLv%d.png" % g, w, h, "  " + "\n  ".join(o), "Title of floor %d in the level window" % (g + 1))


EDGE = 8  # nothing of the level window is drawn closer than this to the screen's edges


def levels_bg():
    """The level window: a card over the map's lower part, EDGE clear of the screen's sides and
    bottom (it stands at the screen's bottom edge, centred on x)."""
    w, h = 640, 410
    x0, x1, yb = EDGE + 3, w - EDGE - 3, h - EDGE - 3  # the panel's outline is 6 wide
    band = h - 92  # the lowest badges (level buttons at y 140) end at y 90, over the band
    r = 24

    def card():
        return "M%s %s V46 Q%s 6 %s 6 H%s Q%s 6 %s 46 V%s Q%s %s %s %s H%s Q%s %s %s %s Z" % (
            fmt(x0), fmt(yb - r), fmt(x0), fmt(x0 + 40), fmt(x1 - 40), fmt(x1), fmt(x1), fmt(yb - r), fmt(x1),
            fmt(yb), fmt(x1 - r), fmt(yb), fmt(x0 + r), fmt(x0), fmt(yb), fmt(x0), fmt(yb - r))

    o = [path(card(), CREAM, None, 0)]  # no drop shadow: it would fall past the bottom edge
    o.append(path("M%s %d V54 Q%s 22 %s 22 H%s Q%s 22 %s 54 V%d" % (
        fmt(x0 + 14), h - 100, fmt(x0 + 14), fmt(x0 + 46), fmt(x1 - 46), fmt(x1 - 14), fmt(x1 - 14), h - 100),
        "none", "#F3E2BE", 4))
    o.append(text(320, 48, "Pick a level", 26, NAVY2))
    # floor of the window: the return button (the lit ground floor) stands at (318, 50)
    o.append(path("M%s %d H%s V%s Q%s %s %s %s H%s Q%s %s %s %s Z" % (
        fmt(x0), band, fmt(x1), fmt(yb - r), fmt(x1), fmt(yb), fmt(x1 - r), fmt(yb), fmt(x0 + r), fmt(x0), fmt(yb),
        fmt(x0), fmt(yb - r)), NAVY1, None, 0))
    o.append(path("M%s %d H%s" % (fmt(x0), band, fmt(x1)), "none", OUT, 4))
    o.append(path(card(), "none", OUT, 6))
    # what the return button does: its lamp window shows a back arrow drawn here
    ax, ay = 320, h - 44
    o.append(circle(ax, ay, 27, CORAL, None, 0))
    o.append(path("M%s %s H%s" % (fmt(ax + 12), fmt(ay), fmt(ax - 8)), "none", WHITE, 7))
    o.append(path(poly([(ax - 16, ay), (ax - 3, ay - 12), (ax - 3, ay + 12)]), WHITE, WHITE, 3))
    write("map", "levelsBg.png", w, h, "  " + "\n  ".join(o), "Level selection window")


# Level buttons of the selection window for 4 and 6 levels, and its return button.
LEVEL_POS = {4: [(125, 175), (245, 250), (395, 250), (515, 175)],
             6: [(100, 140), (155, 240), (255, 295), (370, 295), (470, 240), (525, 140)]}
RETURN_POS = (318, 50)


def box(cx, cy, w, h):
    return (cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0)


def apart(a, b):
    # boxes that only touch count as apart
    return a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]


def check_layout():
    """Taps pick one target: floors, level buttons and the return button never overlap."""
    floors = [box(CX, YB[g], TW[g] + 2 * MARGIN, TH[g] + 2 * MARGIN) for g in range(8)]
    for g in range(7):
        assert apart(floors[g], floors[g + 1]), "floors %d and %d overlap" % (g + 1, g + 2)
    assert floors[0][1] >= 0, "the ground floor leaves the screen"
    ret = box(RETURN_POS[0], RETURN_POS[1], TW[0] + 2 * MARGIN, TH[0] + 2 * MARGIN)
    for n, pos in LEVEL_POS.items():
        boxes = [box(x, y, BTN, BTN) for x, y in pos]
        for i, b in enumerate(boxes):
            assert apart(b, ret), "level button %d of %d overlaps the return button" % (i + 1, n)
            for j in range(i + 1, len(boxes)):
                assert apart(b, boxes[j]), "level buttons %d and %d of %d overlap" % (i + 1, j + 1, n)
    for g in range(7):
        assert bottom(g + 1) > top(g), "floor %d has no roof" % (g + 1)
    # the lamps carry the floor numbers: none covers another
    lamps = [box(320 + DX[g], YB[g] + DY[g], 2 * (ER[g] + 8), 2 * (ER[g] + 8)) for g in range(8)]
    for g in range(7):
        assert apart(lamps[g], lamps[g + 1]), "the lamps of floors %d and %d overlap" % (g + 1, g + 2)
    # a lamp in its face keeps its hole inside the face
    for g in range(7):
        assert ER[g] < TH[g] / 2.0 - abs(DY[g]), "the lamp hole of floor %d leaves its face" % (g + 1)


def next_ring():
    """Drawn round the badge of the next level to play: a yellow ring with four sparks, hollow so
    the badge and its number show through."""
    w = h = 104
    c = w / 2.0
    o = [circle(c, c, 41, "none", OUT, 10), circle(c, c, 41, "none", YELLOW, 5)]
    for a in (45, 135, 225, 315):
        o.append('<g transform="rotate(%d %s %s)">' % (a, fmt(c), fmt(c)) +
                 path(star_path(c, c - 45, 7, 2.6, 4), YELLOW, OUT, 2) + "</g>")
    write("map", "levelNext.png", w, h, "  " + "\n  ".join(o), "Ring round the next level to play")


def level_seat():
    """A dip in the level window's band line under each of the two lowest badges (level buttons
    at y 140, badge bottom at y 90), so a badge rests in a cream notch instead of on the line.
    Centred 14 left of the button at y 90 on the screen: its row 10 is the band line (y 92)."""
    import math
    w, h = 96, 24
    cx, cy, r = w / 2.0, h - 125.5 + 78, 42.0  # the badge's centre in the picture's rows

    def half(y):
        return math.sqrt(r * r - (y - cy) ** 2)

    top, line = 7, 10
    # cream over the line where the dip takes its place, then the dip's own line
    o = [path("M%s %d H%s V%d A%s %s 0 0 1 %s %d Z" % (fmt(cx - half(line)), top, fmt(cx + half(line)), line, fmt(r),
                                                     fmt(r), fmt(cx - half(line)), line), CREAM, None, 0),
         '<path d="M%s %d A%s %s 0 0 1 %s %d" fill="none" stroke="%s" stroke-width="4"/>' % (
             fmt(cx + half(line)), line, fmt(r), fmt(r), fmt(cx - half(line)), line, OUT)]
    write("map", "levelSeat.png", w, h, "  " + "\n  ".join(o), "Notch in the level window's band under a low badge")


def season_title(n, fill):
    """The name of the season shown, at the map's top left."""
    w, h = 176, 52
    o = [rrect(3, 7, w - 6, h - 10, 20, NAVY0, None, 0, ' opacity="0.45"'),
         rrect(3, 3, w - 6, h - 10, 20, OUT, None, 0),
         rrect(7, 7, w - 14, h - 18, 16, CREAM, fill, 5),
         text(w / 2.0, 33, "SEASON %d" % n, 24, OUT)]
    write("map", "seasonTitle%d.png" % n, w, h, "  " + "\n  ".join(o), "Season %d, named on the level map" % n)


def main():
    check_layout()
    next_ring()
    level_seat()
    season_title(1, MINT)
    season_title(2, VIOLET)
    background()
    for g in range(8):
        big_light(g)
        small_light(g)
        man(g)
        cup(g + 1)
        rank_title(g)
    season_button("first.png", 1, MINT, True, False)
    season_button("second.png", 2, VIOLET, False, False)
    season_button("second2.png", 2, GREY, False, True)
    second_notice()
    level_button("button.png", False)
    level_button("button_1.png", True)
    levels_bg()

#!/usr/bin/env python3
"""Writes the SVG sources of the front scenes, the round and its windows
(art/atlas/LOGO-hd, art/atlas/GameFighting-hd, art/atlas/exit-hd, art/files/menu,
art/files/round, art/files/windows) in the shared style: flat fills, dark
outlines, shadows as offset shapes, Liberation Sans Bold.

This script is the source of those pictures: change a picture here, run
scripts/art and commit the SVGs it writes. A test (scripts/art --check) fails
when the committed SVGs differ from what the script draws.
"""
import math
import os
import re
# SORTFALL_ART_OUT redirects the output to another art root (scripts/art --check).
ROOT = os.environ.get("SORTFALL_ART_OUT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = "#1A1A2E"
NAVY1, NAVY2, NAVY3 = "#1B2340", "#26305A", "#34407A"
CREAM, WHITE = "#FFF4DC", "#FFFFFF"
CORAL, YELLOW, MINT, SKY, VIOLET, GREY = "#FF6B5A", "#FFC93C", "#3DDC97", "#4DA8FF", "#8E6CFF", "#8A8FA8"
SKIN, SHIRT, TROUSERS, HAIR = "#F2C29B", "#4DA8FF", "#34407A", "#6B4A3A"
FONT = 'font-family="Liberation Sans" font-weight="bold"'

def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'{d}{body}\n</svg>\n')

def write(rel, text):
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as f:
        f.write(text)

def text(x, y, s, size, fill=OUT, anchor="middle", stroke=None, sw=0, extra=""):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" paint-order="stroke"' if stroke else ""
    return f'<text x="{x}" y="{y}" {FONT} font-size="{size}" fill="{fill}" text-anchor="{anchor}"{st} {extra}>{s}</text>'

def panel(x, y, w, h, fill=CREAM, rx=36, sw=6, shadow=8):
    return (f'<rect x="{x}" y="{y+shadow}" width="{w}" height="{h}" rx="{rx}" fill="{OUT}" fill-opacity="0.45"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" stroke="{OUT}" stroke-width="{sw}"/>')

# ---- icons, drawn in a 100 x 100 box centred on (50, 50)
def ic_pause():
    return (f'<rect x="28" y="22" width="16" height="56" rx="5" fill="{WHITE}" stroke="{OUT}" stroke-width="5"/>'
            f'<rect x="56" y="22" width="16" height="56" rx="5" fill="{WHITE}" stroke="{OUT}" stroke-width="5"/>')
def ic_play():
    return f'<path d="M36 24 L76 50 L36 76 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
def ic_x(col=WHITE):
    return (f'<path d="M30 30 L70 70 M70 30 L30 70" stroke="{OUT}" stroke-width="20" stroke-linecap="round"/>'
            f'<path d="M30 30 L70 70 M70 30 L30 70" stroke="{col}" stroke-width="10" stroke-linecap="round"/>')
def ic_check(col=WHITE):
    return (f'<path d="M24 52 L42 70 L76 32" fill="none" stroke="{OUT}" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M24 52 L42 70 L76 32" fill="none" stroke="{col}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
def ic_restart():
    # circular arrow, open at the top right, head pointing clockwise
    return (f'<path d="M70 34 A26 26 0 1 0 76 56" fill="none" stroke="{OUT}" stroke-width="20" stroke-linecap="round"/>'
            f'<path d="M70 34 A26 26 0 1 0 76 56" fill="none" stroke="{WHITE}" stroke-width="10" stroke-linecap="round"/>'
            f'<path d="M58 20 L82 22 L76 46 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>')
def ic_house():
    return (f'<path d="M18 50 L50 22 L82 50 L72 50 L72 80 L28 80 L28 50 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
            f'<rect x="43" y="58" width="14" height="22" rx="3" fill="{OUT}"/>')
def ic_arrow_right():
    return f'<path d="M20 40 L52 40 L52 24 L82 50 L52 76 L52 60 L20 60 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
def ic_door():
    return (f'<rect x="26" y="16" width="44" height="70" rx="4" fill="{CREAM}" stroke="{OUT}" stroke-width="6"/>'
            f'<path d="M26 16 L52 24 L52 92 L26 86 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="5" stroke-linejoin="round"/>'
            f'<circle cx="46" cy="56" r="4" fill="{OUT}"/>'
            f'<path d="M60 50 L86 50 M76 40 L86 50 L76 60" fill="none" stroke="{OUT}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
def ic_question():
    return text(50, 78, "?", 72, WHITE, stroke=OUT, sw=8)
def ic_speaker(on=True):
    s = (f'<path d="M18 40 L34 40 L54 22 L54 78 L34 60 L18 60 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>')
    if on:
        s += (f'<path d="M64 38 Q72 50 64 62 M72 28 Q86 50 72 72" fill="none" stroke="{OUT}" stroke-width="12" stroke-linecap="round"/>'
              f'<path d="M64 38 Q72 50 64 62 M72 28 Q86 50 72 72" fill="none" stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>')
    else:
        s += (f'<path d="M64 38 L84 62 M84 38 L64 62" stroke="{OUT}" stroke-width="14" stroke-linecap="round"/>'
              f'<path d="M64 38 L84 62 M84 38 L64 62" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>')
    return s
def ic_bag():
    return (f'<path d="M36 36 Q36 16 50 16 Q64 16 64 36" fill="none" stroke="{OUT}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M22 34 L78 34 L84 84 L16 84 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M50 46 L54 56 L65 57 L57 64 L59 75 L50 69 L41 75 L43 64 L35 57 L46 56 Z" fill="{YELLOW}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>')
def ic_card():
    return (f'<g transform="rotate(-12 50 50)"><rect x="20" y="26" width="60" height="46" rx="8" fill="{WHITE}" stroke="{OUT}" stroke-width="6"/>'
            f'<rect x="20" y="36" width="60" height="9" fill="{VIOLET}"/>'
            f'<path d="M36 56 L45 64 L64 48" fill="none" stroke="{MINT}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/></g>')

def button(w, h, fill, icon, label=None, shape="round", icon_scale=None, label_size=22):
    """A finger-sized button: outlined body, offset shadow, icon, optional word under it."""
    m, sh = 4, 7
    bw, bh = w - 2 * m, h - 2 * m - sh
    if shape == "round":
        r = min(bw, bh) / 2
        body = (f'<rect x="{m}" y="{m+sh}" width="{bw}" height="{bh}" rx="{r}" fill="{OUT}" fill-opacity="0.45"/>'
                f'<rect x="{m}" y="{m}" width="{bw}" height="{bh}" rx="{r}" fill="{fill}" stroke="{OUT}" stroke-width="5"/>'
                f'<rect x="{m+bw*0.18}" y="{m+7}" width="{bw*0.64}" height="{bh*0.16}" rx="{bh*0.08}" fill="{WHITE}" fill-opacity="0.28"/>')
    else:
        r = 22
        body = (f'<rect x="{m}" y="{m+sh}" width="{bw}" height="{bh}" rx="{r}" fill="{OUT}" fill-opacity="0.45"/>'
                f'<rect x="{m}" y="{m}" width="{bw}" height="{bh}" rx="{r}" fill="{fill}" stroke="{OUT}" stroke-width="5"/>'
                f'<rect x="{m+14}" y="{m+7}" width="{bw-28}" height="{bh*0.14}" rx="{bh*0.07}" fill="{WHITE}" fill-opacity="0.28"/>')
    cx, cy = m + bw / 2, m + bh / 2
    if label:
        s = icon_scale or (bh * 0.62 / 100)
        icy = m + bh * 0.40
        g = f'<g transform="translate({cx - 50*s} {icy - 50*s}) scale({s})">{icon}</g>'
        g += text(cx, m + bh - 10, label, label_size, WHITE, stroke=OUT, sw=5)
    else:
        s = icon_scale or (min(bw, bh) * 0.8 / 100)
        g = f'<g transform="translate({cx - 50*s} {cy - 50*s}) scale({s})">{icon}</g>'
    return svg(w, h, body + g)

# ---- the seated figure, 240 x 300 box; paper: 'up', 'half', 'down'
def figure(paper="up", wink=False, wave=False, smile=True):
    o = f'stroke="{OUT}" stroke-width="5" stroke-linejoin="round"'
    s = []
    # bench
    s.append(f'<rect x="26" y="246" width="188" height="20" rx="8" fill="{YELLOW}" {o}/>')
    s.append(f'<rect x="40" y="262" width="14" height="34" rx="4" fill="{NAVY3}" {o}/>')
    s.append(f'<rect x="186" y="262" width="14" height="34" rx="4" fill="{NAVY3}" {o}/>')
    # legs and shoes
    s.append(f'<path d="M78 210 L112 210 L112 284 L78 284 Z" fill="{TROUSERS}" {o}/>')
    s.append(f'<path d="M128 210 L162 210 L162 284 L128 284 Z" fill="{TROUSERS}" {o}/>')
    s.append(f'<rect x="68" y="278" width="48" height="18" rx="9" fill="{OUT}"/>')
    s.append(f'<rect x="124" y="278" width="48" height="18" rx="9" fill="{OUT}"/>')
    # body
    s.append(f'<rect x="66" y="118" width="108" height="112" rx="30" fill="{SHIRT}" {o}/>')
    s.append(f'<path d="M104 122 L120 142 L136 122" fill="none" stroke="{OUT}" stroke-width="4" stroke-linecap="round"/>')
    # head
    s.append(f'<circle cx="120" cy="78" r="44" fill="{SKIN}" {o}/>')
    s.append(f'<path d="M77 70 Q80 30 120 32 Q162 30 164 72 Q150 52 120 54 Q92 52 77 70 Z" fill="{HAIR}" {o}/>')
    s.append(f'<circle cx="76" cy="84" r="8" fill="{SKIN}" {o}/><circle cx="164" cy="84" r="8" fill="{SKIN}" {o}/>')
    # face
    if wink:
        s.append(f'<path d="M96 82 Q103 76 110 82" fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>')
    else:
        s.append(f'<circle cx="103" cy="80" r="6" fill="{OUT}"/>')
    s.append(f'<circle cx="137" cy="80" r="6" fill="{OUT}"/>')
    s.append(f'<circle cx="95" cy="98" r="7" fill="{CORAL}" fill-opacity="0.45"/><circle cx="145" cy="98" r="7" fill="{CORAL}" fill-opacity="0.45"/>')
    if smile:
        s.append(f'<path d="M106 100 Q120 114 134 100" fill="none" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>')
    else:
        s.append(f'<path d="M110 104 L130 104" stroke="{OUT}" stroke-width="5" stroke-linecap="round"/>')
    # newspaper
    if paper == "up":
        py, ph, px, pw = 52, 146, 34, 172
    elif paper == "half":
        py, ph, px, pw = 88, 140, 34, 172
    elif paper == "low":
        py, ph, px, pw = 118, 118, 40, 160
    else:
        py, ph, px, pw = 176, 62, 46, 148
    s.append(f'<rect x="{px}" y="{py}" width="{pw}" height="{ph}" rx="6" fill="{WHITE}" {o}/>')
    s.append(f'<path d="M{px+pw/2} {py+4} L{px+pw/2} {py+ph-4}" stroke="#D5D8E4" stroke-width="3"/>')
    lines = []
    if ph > 100:
        lines.append(f'<rect x="{px+12}" y="{py+12}" width="{pw/2-22}" height="14" rx="3" fill="{GREY}"/>')
        lines.append(f'<rect x="{px+pw/2+10}" y="{py+12}" width="{pw/2-22}" height="14" rx="3" fill="{GREY}"/>')
        y = py + 38
        while y < py + ph - 12:
            lines.append(f'<path d="M{px+12} {y} L{px+pw/2-10} {y} M{px+pw/2+10} {y} L{px+pw-12} {y}" stroke="#B8BCCB" stroke-width="5" stroke-linecap="round"/>')
            y += 14
    else:
        y = py + 16
        while y < py + ph - 8:
            lines.append(f'<path d="M{px+12} {y} L{px+pw/2-10} {y} M{px+pw/2+10} {y} L{px+pw-12} {y}" stroke="#B8BCCB" stroke-width="5" stroke-linecap="round"/>')
            y += 13
    s += lines
    # hands
    hy = py + ph * 0.5
    s.append(f'<circle cx="{px+2}" cy="{hy}" r="13" fill="{SKIN}" {o}/>')
    if wave:
        s.append(f'<path d="M174 150 Q200 120 206 70" fill="none" stroke="{OUT}" stroke-width="26" stroke-linecap="round"/>')
        s.append(f'<path d="M174 150 Q200 120 206 70" fill="none" stroke="{SHIRT}" stroke-width="16" stroke-linecap="round"/>')
        s.append(f'<circle cx="207" cy="58" r="16" fill="{SKIN}" {o}/>')
        s.append(f'<path d="M222 36 Q232 46 230 60 M214 26 Q236 34 240 56" fill="none" stroke="{YELLOW}" stroke-width="4" stroke-linecap="round"/>')
    else:
        s.append(f'<circle cx="{px+pw-2}" cy="{hy}" r="13" fill="{SKIN}" {o}/>')
    return "".join(s)


# ======================================================================

# ---- round figure
# The round centres the figure's picture 40 right of the lane the words fall in
# (x 360), so the picture is 80 wider than the figure and the figure is drawn in
# its left part, right under the falling words (x 320).
MAN_W = 320
for i, paper in enumerate(["down", "half", "up"]):
    write(f"files/round/man{i}.png.svg", svg(MAN_W, 300, figure(paper, smile=True)))

# ---- logo figure frames, 340 x 440, figure scaled 1.3
# The seated figure's drawing spans x 20..220 and y 29..299 of its box (the
# waving arm reaches on to x 242, y 24). Frames 1 to 6 centre that body in the
# frame, so the figure stands still while the paper lowers and the arm waves.
# The frames stand at x 300, 20 left of the screen's middle, so the body is
# drawn at x 190 of the frame (scale 1.2), on the middle; the arm ends at x 336.
LOGO_FIGURE = "translate(46 20) scale(1.2)"
# The last frame stacks the title over the figure and centres the two together.
LOGO_CARD_FIGURE = "translate(46 52) scale(1.2)"
# The logo's flash is not white but the menu's navy lit a little, so the dark
# start grows into the dark menu without a glare between them.
FLASH = "#3A4785"
def white_silhouette(drawing, grow=8, colour=FLASH):
    """The drawing in the flash's opaque colour, every outline grown by `grow`: it
    hides the same drawing below it without a hard card edge around it."""
    d = re.sub(r'fill="#[0-9A-Fa-f]{6}"', f'fill="{colour}"', drawing)
    d = re.sub(r' fill-opacity="[0-9.]+"', "", d)
    d = re.sub(r'stroke="#[0-9A-Fa-f]{6}"', f'stroke="{colour}"', d)
    d = re.sub(r'stroke-width="([0-9.]+)"', lambda m: f'stroke-width="{float(m.group(1)) + grow:g}"', d)
    return f'<g stroke="{colour}" stroke-width="{grow}" stroke-linejoin="round">{d}</g>'
def logo_frame(paper, wink=False, wave=False, card=False):
    body = ""
    place = LOGO_FIGURE
    if card:
        # Shown over the first figure while the flash still grows: white where the
        # first figure is drawn (its first frame, to which it returns, and its
        # last), so no card edge shows against the dark before the flash covers it.
        for pose in (figure("up"), figure("down", wink=True, wave=True)):
            body += f'<g transform="{LOGO_FIGURE}">{white_silhouette(pose)}</g>'
        body += text(190, 66, "Sortfall", 60, YELLOW, stroke=OUT, sw=8)
        place = LOGO_CARD_FIGURE
    body += f'<g transform="{place}">{figure(paper, wink=wink, wave=wave)}</g>'
    return svg(340, 440, body)

frames = [("up", False, False), ("half", False, False), ("low", False, False),
          ("down", False, False), ("down", False, True), ("down", True, True)]
for i, (p, wk, wv) in enumerate(frames, 1):
    if True:
        write(f"atlas/LOGO-hd/pAnime_{i}.png.svg", logo_frame(p, wk, wv))
write("atlas/LOGO-hd/pAnime_7.png.svg", logo_frame("down", True, True, card=True))
write("atlas/LOGO-hd/bBlack.PNG.svg", svg(640, 1136, f'<rect width="640" height="1136" fill="#11162B"/>'))
def white_box(colour=WHITE):
    """The falling word's box and the logo's flash: as wide as the widest word
    label (the round grabs a word by it), white with a soft edge. The logo scales
    it 13 x 20 about (170, 478); the opaque core (x 28..324, y 6..74) then still
    reaches past every screen edge, and the soft rim lies beyond them."""
    w, h, fx, fy = 352, 80, 28, 6
    def ramp(gid, x2, y2, edge, size, colour, fade):
        a, b = edge / size, 1 - edge / size
        return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
                f'<stop offset="0" stop-color="{colour}" stop-opacity="{fade}"/>'
                f'<stop offset="{a:.4f}" stop-color="{colour}"/><stop offset="{b:.4f}" stop-color="{colour}"/>'
                f'<stop offset="1" stop-color="{colour}" stop-opacity="{fade}"/></linearGradient>')
    # the mask works by luminance, so its ramp stays white whatever the colour
    defs = (ramp("across", 1, 0, fx, w, WHITE, 0) + ramp("down", 0, 1, fy, h, colour, 0) +
            f'<mask id="rim"><rect width="{w}" height="{h}" fill="url(#across)"/></mask>')
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#down)" mask="url(#rim)"/>', defs)
write("atlas/LOGO-hd/bWhite_1.png.svg", white_box(FLASH))
write("atlas/GameFighting-hd/bWhite_1.png.svg", white_box())

# ---------------------------------------------------------------- round atlas
def lamp(w, r, lit, mark=True):
    cx = w / 2
    cy = 14 + r
    s = f'<rect x="{cx-r*0.55}" y="0" width="{r*1.1}" height="16" rx="4" fill="{NAVY3 if not lit else OUT}" stroke="{OUT}" stroke-width="4"/>'
    if lit:
        for k in range(7):
            a = math.pi * (0.15 + 0.7 * k / 6)
            x1, y1 = cx + math.cos(a) * (r + 3), cy + math.sin(a) * (r + 3)
            x2, y2 = cx + math.cos(a) * (r + 10), cy + math.sin(a) * (r + 10)
            s += f'<path d="M{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f}" stroke="{YELLOW}" stroke-width="4" stroke-linecap="round"/>'
        s += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{CORAL}" stroke="{OUT}" stroke-width="5"/>'
        s += f'<ellipse cx="{cx-r*0.35}" cy="{cy-r*0.4}" rx="{r*0.28}" ry="{r*0.18}" fill="{WHITE}" fill-opacity="0.7"/>'
        if mark:
            s += text(cx, cy + r * 0.45, "!", r * 1.25, WHITE, stroke=OUT, sw=4)
    else:
        s += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#3C4468" stroke="{OUT}" stroke-width="5"/>'
        s += f'<circle cx="{cx}" cy="{cy}" r="{r * 0.62}" fill="none" stroke="#4C5684" stroke-width="3"/>'
        s += f'<ellipse cx="{cx-r*0.35}" cy="{cy-r*0.4}" rx="{r*0.28}" ry="{r*0.18}" fill="{WHITE}" fill-opacity="0.15"/>'
    return s

def star_path(cx, cy, r, colour, sw=4):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.48
        pts.append(f"{cx + math.cos(a) * rr:.1f},{cy + math.sin(a) * rr:.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{colour}" stroke="{OUT}" stroke-width="{sw}" stroke-linejoin="round"/>'

L1 = (88, 32)   # warninglight_01: width/height, dome radius
L2 = (100, 38)  # warninglight_02
EDGE = 8        # nothing of the round is drawn closer than this to a screen edge

def hung_lamp(w, r, lit=True):
    """A lamp for a picture whose top is the screen's top edge: the lamp of
    the lose window, made a little smaller so that it hangs from the
    background's rail, its holder's outline EDGE below the edge and its rays
    inside the picture. Unlit, it is the socket the round's background shows
    where the lit lamp goes on, so three lamps show at full health too."""
    top = EDGE + 3
    k = (w - top) / (14 + 2 * r + 12)  # holder, dome and rays with their caps
    return svg(w, w, f'<g transform="translate({w * (1 - k) / 2:.2f} {top}) scale({k:.4f})">{lamp(w, r, lit)}</g>')

def pause_button():
    """96 x 96 touch target; the round puts its centre 4 past the right edge
    and 3 below the top, so the visible button is drawn in the picture's lower
    left, EDGE clear of both edges."""
    x, y, d, sh = 4, 8, 77, 7  # the outline's outer half included: 548 + 4 + 77 + 2.5 < 632
    body = (f'<rect x="{x}" y="{y+sh}" width="{d}" height="{d}" rx="{d/2}" fill="{OUT}" fill-opacity="0.45"/>'
            f'<rect x="{x}" y="{y}" width="{d}" height="{d}" rx="{d/2}" fill="{YELLOW}" stroke="{OUT}" stroke-width="5"/>'
            f'<rect x="{x+d*0.18}" y="{y+7}" width="{d*0.64}" height="{d*0.16}" rx="{d*0.08}" fill="{WHITE}" fill-opacity="0.28"/>')
    sc = d * 0.8 / 100
    icon = f'<g transform="translate({x + d/2 - 50*sc} {y + d/2 - 50*sc}) scale({sc})">{ic_pause()}</g>'
    return svg(96, 96, body + icon)

write("atlas/GameFighting-hd/warninglight_01.png.svg", hung_lamp(*L1))
write("atlas/GameFighting-hd/warninglight_02.png.svg", hung_lamp(*L2))
write("atlas/GameFighting-hd/pause.png.svg", pause_button())
write("atlas/GameFighting-hd/passcard.png.svg", button(104, 104, VIOLET, ic_card(), icon_scale=0.86))
write("atlas/GameFighting-hd/sliderPro.png.svg", svg(400, 24,
      f'<rect x="2" y="2" width="396" height="20" rx="10" fill="{YELLOW}" stroke="{OUT}" stroke-width="3"/>'
      f'<rect x="12" y="5" width="376" height="5" rx="2.5" fill="{WHITE}" fill-opacity="0.55"/>'))
def sparkle(x, y, r, colour=WHITE):
    return (f'<path d="M{x} {y - r} L{x + r * 0.3} {y - r * 0.3} L{x + r} {y} L{x + r * 0.3} {y + r * 0.3} '
            f'L{x} {y + r} L{x - r * 0.3} {y + r * 0.3} L{x - r} {y} L{x - r * 0.3} {y - r * 0.3} Z" fill="{colour}"/>')
# The combo reads as a reward: the word on a dark ribbon with a yellow rim, a
# star at its start and sparkles towards the digits. The letters still end 20 px
# short of the right edge, where the digits start.
write("atlas/GameFighting-hd/combo_0.png.svg", svg(170, 64,
      f'<path d="M14 16 L160 12 L156 32 L160 52 L14 48 L22 32 Z" fill="{OUT}" fill-opacity="0.45" transform="translate(0 4)"/>'
      f'<path d="M14 14 L160 10 L156 30 L160 50 L14 46 L22 30 Z" fill="#141A33" stroke="{YELLOW}" stroke-width="3" stroke-linejoin="round"/>'
      + star_path(24, 30, 17, YELLOW, 3) +
      text(148, 42, "COMBO", 30, YELLOW, anchor="end", stroke=OUT, sw=6) +
      sparkle(163, 9, 7) + sparkle(158, 56, 4, YELLOW)))
# Each digit fills its 30-unit cell, so a number reads as one ("12", not "1 2");
# the one gets a foot so it is as wide as the others.
for d in range(10):
    g = text(15, 39, str(d), 46, YELLOW, stroke=OUT, sw=6)
    if d == 1:
        g = (f'<rect x="5" y="32" width="21" height="9" rx="2" fill="{YELLOW}" stroke="{OUT}" stroke-width="4"/>'
             + text(15, 39, "1", 46, YELLOW, stroke=OUT, sw=6) +
             f'<rect x="7" y="34" width="17" height="5" fill="{YELLOW}"/>')
    write(f"atlas/GameFighting-hd/cmbDigit{d}.PNG.svg", svg(30, 44, g))

def side_glow(colour, left):
    """A soft light over the half a word went to: the colour fades out towards
    every edge of the picture, brightest behind the arrow, which points the way."""
    gid = "glowL" if left else "glowR"
    defs = (f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="150" cy="150" r="150">'
            f'<stop offset="0" stop-color="{colour}" stop-opacity="0.55"/>'
            f'<stop offset="0.55" stop-color="{colour}" stop-opacity="0.28"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>')
    s = f'<rect width="300" height="300" fill="url(#{gid})"/>'
    arrow = "M40 150 L100 96 L100 126 L170 126 L170 174 L100 174 L100 204 Z"
    t = "" if left else ' transform="translate(300 0) scale(-1 1)"'
    s += f'<path d="{arrow}" fill="{OUT}" fill-opacity="0.45" stroke="none" transform="translate({0 if left else 300} 7){"" if left else " scale(-1 1)"}"/>'
    s += f'<path d="{arrow}" fill="{colour}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"{t}/>'
    return svg(300, 300, s, defs)
write("atlas/GameFighting-hd/screenon_left.png.svg", side_glow(MINT, True))
write("atlas/GameFighting-hd/screenon_right.png.svg", side_glow(SKY, False))

def trophy(cx, top, scale=1.0, colour=YELLOW):
    g = (f'<path d="M-60 0 L60 0 L52 70 Q40 112 0 116 Q-40 112 -52 70 Z" fill="{colour}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
         f'<path d="M-58 18 Q-100 20 -88 58 Q-78 84 -44 88" fill="none" stroke="{OUT}" stroke-width="14" stroke-linecap="round"/>'
         f'<path d="M58 18 Q100 20 88 58 Q78 84 44 88" fill="none" stroke="{OUT}" stroke-width="14" stroke-linecap="round"/>'
         f'<path d="M-58 18 Q-100 20 -88 58 Q-78 84 -44 88" fill="none" stroke="{colour}" stroke-width="6" stroke-linecap="round"/>'
         f'<path d="M58 18 Q100 20 88 58 Q78 84 44 88" fill="none" stroke="{colour}" stroke-width="6" stroke-linecap="round"/>'
         f'<rect x="-14" y="114" width="28" height="30" fill="{colour}" stroke="{OUT}" stroke-width="5"/>'
         f'<rect x="-50" y="142" width="100" height="26" rx="8" fill="{NAVY3}" stroke="{OUT}" stroke-width="5"/>'
         f'<rect x="-34" y="10" width="14" height="60" rx="7" fill="{WHITE}" fill-opacity="0.5"/>')
    return f'<g transform="translate({cx} {top}) scale({scale})">{g}</g>'

# Level passed: the round gives no score of stars, so the picture says what is
# always true of a passed level (twenty words sorted) beside a tick.
def tick_badge(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy + 5}" r="{r}" fill="{OUT}" fill-opacity="0.45"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{MINT}" stroke="{OUT}" stroke-width="5"/>'
            f'<g transform="translate({cx - r * 0.8} {cy - r * 0.8}) scale({r * 1.6 / 100})">{ic_check()}</g>')
write("atlas/GameFighting-hd/win_1.png.svg", svg(520, 300,
      panel(10, 10, 500, 272) + text(260, 100, "Level passed!", 52, NAVY1) +
      tick_badge(112, 192, 44) + text(320, 204, "20 words sorted", 32, "#555B7A")))
write("atlas/GameFighting-hd/win_2.png.svg", svg(520, 360,
      panel(10, 10, 500, 332) + text(260, 90, "Group complete!", 50, NAVY1) +
      trophy(260, 120, 0.95) + star_path(110, 210, 34, YELLOW) + star_path(410, 210, 34, YELLOW)))

# ---------------------------------------------------------------- window helpers
# Second text on the cream panels: 6.1:1 on cream, where the grey of the palette
# (#8A8FA8) gives only 2.9:1.
INK = "#555B7A"
TILE_FILL, TILE_RIM = "#3A4684", "#6A78C0"  # the round's word tile

def dimmed(body):
    """A full-screen window picture: the screen dimmed, and the panel drawn over it.
    Only for windows whose buttons stand at screen positions, since the picture's
    own size then places nothing."""
    return svg(640, 1136, f'<rect width="640" height="1136" fill="{OUT}" fill-opacity="0.6"/>' + body)

def svg_body(picture):
    """The drawing of an SVG written by svg(), without its outer element."""
    return picture.split("\n", 1)[1].rsplit("</svg>", 1)[0]

def inset_button(w, h, x, y, bw, bh, fill, icon, **kw):
    """A bw x bh button drawn at (x, y) inside a w x h picture: the picture keeps
    the size the screen places it by, and the clear margin keeps the drawing off
    the screen's edge where the button stands against it."""
    return svg(w, h, f'<g transform="translate({x} {y})">{svg_body(button(bw, bh, fill, icon, **kw))}</g>')

# ---------------------------------------------------------------- exit dialog
# The dialog places its buttons from the screen's centre (yes and no at y 538,
# 104 high), so the banner dims the whole screen; the panel ends under them.
write("atlas/exit-hd/banner.png.svg", dimmed(
      panel(60, 424, 520, 240) + text(320, 484, "Quit Sortfall?", 48, NAVY1) +
      text(320, 522, "Your progress is saved.", 26, INK)))
write("atlas/exit-hd/yes.png.svg", button(150, 104, MINT, ic_check(), "Yes", shape="rect", label_size=24))
write("atlas/exit-hd/no.png.svg", button(150, 104, CORAL, ic_x(), "No", shape="rect", label_size=24))

# ---------------------------------------------------------------- round files
def grad_bg(top, bottom):
    return (f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
def sky_dots(seed, n, ymax):
    s, x = "", seed
    for k in range(n):
        x = (x * 1103515245 + 12345) % 2147483648
        px = x % 640
        x = (x * 1103515245 + 12345) % 2147483648
        py = x % ymax
        r = 1.5 + (k % 3) * 0.8
        s += f'<circle cx="{px}" cy="{py}" r="{r}" fill="{WHITE}" fill-opacity="{0.18 + (k % 4) * 0.08:.2f}"/>'
    return s
def gy(y):  # game y (up) to svg y (down) on the full canvas
    return 1136 - y

def small_arrow(x, y, left, colour):
    d = "M0 0 L18 -14 L18 -6 L34 -6 L34 6 L18 6 L18 14 Z"
    t = f"translate({x} {y})" + ("" if left else " scale(-1 1)")
    return f'<path d="{d}" transform="{t}" fill="{colour}" stroke="{OUT}" stroke-width="3" stroke-linejoin="round"/>'

def round_stars():
    """The background's stars, none closer than EDGE to a screen edge."""
    s, x = "", 7
    for k in range(60):
        x = (x * 1103515245 + 12345) % 2147483648
        px = EDGE + 3 + x % (640 - 2 * EDGE - 6)
        x = (x * 1103515245 + 12345) % 2147483648
        py = EDGE + 3 + x % 900
        r = 1.5 + (k % 3) * 0.8
        s += f'<circle cx="{px}" cy="{py}" r="{r}" fill="{WHITE}" fill-opacity="{0.18 + (k % 4) * 0.08:.2f}"/>'
    return s

# Where the words are: the box is 352 wide and falls down the middle.
LANE_X, LANE_W = 152, 336
fb = f'<rect width="640" height="1136" fill="url(#bg)"/>' + round_stars()
# the lane the words fall in
fb += f'<rect x="{LANE_X}" y="0" width="{LANE_W}" height="{gy(480)}" fill="{WHITE}" fill-opacity="0.035"/>'
# the rail the warning lamps hang from; words appear just below it, on nothing
fb += (f'<rect x="{217 - 52}" y="{EDGE + 2}" width="{435 - 217 + 104}" height="10" rx="5" fill="#141A33" stroke="{NAVY3}" stroke-width="3"/>')
# side hints: left belongs, right does not. They end 12 short of the widest word
# tile (x 148..492), so a falling word never runs over them.
PILL_W = 128
def pill_arrow(x, y, left):
    return f'<g transform="translate({x} {y}) scale(0.8)">{small_arrow(0, 0, left, WHITE)}</g>'
fb += (f'<rect x="{EDGE}" y="{gy(660)}" width="{PILL_W}" height="48" rx="24" fill="{MINT}" stroke="{OUT}" stroke-width="4"/>'
       + pill_arrow(EDGE + 9, gy(636), True) + text(EDGE + 81, gy(636) + 7, "belongs", 19, OUT))
fb += (f'<rect x="{640 - EDGE - PILL_W}" y="{gy(660)}" width="{PILL_W}" height="48" rx="24" fill="{SKY}" stroke="{OUT}" stroke-width="4"/>'
       + pill_arrow(640 - EDGE - 9, gy(636), False) + text(640 - EDGE - 81, gy(636) + 7, "not in it", 19, OUT))
# scoreboard: progress trough and the keyword plate above the figure
fb += (f'<rect x="100" y="{gy(478)}" width="440" height="156" rx="28" fill="#141A33" stroke="{NAVY3}" stroke-width="5"/>'
       f'<rect x="113" y="{gy(449) - 16}" width="410" height="32" rx="16" fill="#0C1024" stroke="{OUT}" stroke-width="4"/>'
       + star_path(530, gy(449), 18, YELLOW, 3))
# floor
fb += (f'<rect x="0" y="{gy(62)}" width="640" height="62" fill="#141A33"/>'
       f'<rect x="0" y="{gy(62)}" width="640" height="5" fill="{NAVY3}"/>')
# the pass-card count's plate, centred on the count (a digit label centred at
# (500, 10), up to three digits, its ink from y 9 to 27.5) with its cross at the
# plate's left end
fb += (f'<rect x="428" y="{gy(31)}" width="144" height="23" rx="11.5" fill="#0C1024" '
       f'stroke="{VIOLET}" stroke-width="2"/>')
# unlit sockets where the warning lamps go on: three lamps show at full health
for lx, (lw, lr) in ((217, L1), (323, L2), (435, L1)):
    fb += f'<g transform="translate({lx - lw / 2} 0)">{svg_body(hung_lamp(lw, lr, lit=False))}</g>'

write("files/round/fightbg.png.svg", svg(640, 1136, fb, grad_bg(NAVY2, NAVY1)))
# The pass-card count is a digit label centred at (500, 10): three digits cover
# x 460..540. The cross stands left of them, level with the digits; the picture
# is centred at (480, 22.7), so it is wide enough to reach that far left.
write("files/round/num_x.png.svg", svg(96, 40,
      f'<path d="M13 19 L22 28 M22 19 L13 28" stroke="{OUT}" stroke-width="8" stroke-linecap="round"/>'
      f'<path d="M13 19 L22 28 M22 19 L13 28" stroke="{WHITE}" stroke-width="3.5" stroke-linecap="round"/>'))

# ---------------------------------------------------------------- main menu
# The star stands at (365, 320), 240 x 240 (svg y 696..936): the background
# keeps a round stage for it there, with the figure and the flying words above
# it and nothing else inside the stage.
MENU_STAR = (365, gy(320))
mb = f'<rect width="640" height="1136" fill="url(#bg)"/>' + sky_dots(3, 70, 1136)
mb += text(320, 178, "Sortfall", 116, YELLOW, stroke=OUT, sw=12)
mb += text(320, 234, "swipe each word to its side", 30, CREAM)
def chip(x, y, word, tilt=0):
    """A sample word on the round's word tile."""
    w = len(word) * 19 + 40
    return (f'<g transform="translate({x} {y}) rotate({tilt})">'
            f'<rect x="{-w/2}" y="-24" width="{w}" height="56" rx="26" fill="{OUT}" fill-opacity="0.45"/>'
            f'<rect x="{-w/2}" y="-30" width="{w}" height="56" rx="26" fill="{TILE_FILL}" stroke="{OUT}" stroke-width="4"/>'
            f'<rect x="{-w/2 + 12}" y="-25" width="{w - 24}" height="6" rx="3" fill="{TILE_RIM}" fill-opacity="0.7"/>'
            + text(0, 10, word, 30, "#FDFDFD", stroke=OUT, sw=4) + '</g>')
# the rule in one line: a keyword, a word that belongs flying left, one that does not flying right
def plate(x, y, word):
    w = len(word) * 21 + 44
    return (f'<rect x="{x - w/2}" y="{y - 24}" width="{w}" height="50" rx="14" fill="{OUT}" fill-opacity="0.45"/>'
            f'<rect x="{x - w/2}" y="{y - 30}" width="{w}" height="50" rx="14" fill="{YELLOW}" stroke="{OUT}" stroke-width="4"/>'
            + text(x, y + 5, word, 28, OUT))
def mark(x, y, good):
    icon = ic_check() if good else ic_x()
    return (f'<circle cx="{x}" cy="{y}" r="21" fill="{MINT if good else SKY}" stroke="{OUT}" stroke-width="4"/>'
            f'<g transform="translate({x - 19} {y - 19}) scale(0.38)">{icon}</g>')
mb += plate(320, 300, "FRUIT")
mb += chip(100, 310, "apple", -8) + chip(540, 310, "piano", 8)
mb += (f'<path d="M246 300 L214 300" stroke="{MINT}" stroke-width="8" stroke-linecap="round"/>'
       + small_arrow(180, 300, True, MINT) + small_arrow(460, 300, False, SKY)
       + f'<path d="M394 300 L426 300" stroke="{SKY}" stroke-width="8" stroke-linecap="round"/>')
mb += mark(100, 362, True) + mark(540, 362, False)
# the figure sits over the star's stage, so the stage, the figure and the star read as one column
mb += f'<g transform="translate({MENU_STAR[0] - 120} 336)">{figure("down")}</g>'
sx, sy = MENU_STAR
mb += (f'<circle cx="{sx}" cy="{sy + 6}" r="146" fill="#141A33" fill-opacity="0.85" stroke="{NAVY3}" stroke-width="5"/>'
       f'<circle cx="{sx}" cy="{sy}" r="128" fill="{YELLOW}" fill-opacity="0.07"/>'
       f'<circle cx="{sx}" cy="{sy}" r="106" fill="{YELLOW}" fill-opacity="0.07"/>')
mb += f'<rect x="0" y="{gy(36)}" width="640" height="36" fill="#141A33"/>'
write("files/menu/backg.png.svg", svg(640, 1136, mb, grad_bg(NAVY2, NAVY1)))

st = star_path(120, 124, 112, OUT, 0).replace(f'fill="{OUT}"', f'fill="{OUT}" fill-opacity="0.45"')
st += star_path(120, 116, 112, YELLOW, 6)
st += f'<path d="M98 84 L152 120 L98 156 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
write("files/menu/star.png.svg", svg(240, 240, st))
# The shop stands on the screen's bottom edge and help 4 px from its right edge:
# both keep their sizes (the shop is placed from its own) and draw a smaller
# button 24 clear of those edges, both on one line (y 28..116 on the screen).
write("files/menu/shop.png.svg", inset_button(120, 120, 15, 0, 102, 96, YELLOW, ic_bag()))
write("files/menu/stVoice1.png.svg", button(112, 112, MINT, ic_speaker(True)))
write("files/menu/stVoice1_1.png.svg", button(112, 112, GREY, ic_speaker(False)))
write("files/menu/help.png.svg", inset_button(112, 112, -4, 11, 96, 96, SKY, ic_question()))

# ---------------------------------------------------------------- round windows
# The pause window places its again button from this picture's height, so the
# picture keeps its size and draws no surround.
write("files/windows/pauseBg.png.svg", svg(540, 480,
      panel(10, 10, 520, 452) + text(270, 100, "Paused", 58, NAVY1) +
      f'<rect x="60" y="300" width="420" height="5" rx="2.5" fill="{GREY}" fill-opacity="0.35"/>'))
write("files/windows/back.png.svg", button(110, 110, YELLOW, ic_restart(), "Again", icon_scale=0.58))
write("files/windows/menu.png.svg", button(110, 110, SKY, ic_door(), "Map", icon_scale=0.58))
write("files/windows/pauseshelp.png.svg", button(110, 110, VIOLET, ic_question(), "Help", icon_scale=0.58))
# The pause window's toggle mutes music and effects alike: a speaker, as on the menu.
write("files/windows/pausemusic.png.svg", button(110, 110, MINT, ic_speaker(True), "Sound", icon_scale=0.58))
write("files/windows/noVoice.png.svg", button(110, 110, GREY, ic_speaker(False), "Muted", icon_scale=0.58))

def ic_back():
    """A hooked arrow back to where the player came from: the open round from the
    pause window; the menu, map or round under the help, final, notice and shop."""
    d = "M74 74 L74 56 Q74 38 56 38 L40 38"
    return (f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{WHITE}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M46 16 L18 38 L46 60 Z" fill="{WHITE}" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>')
# close.png is the pause window's play-on button and the close button of the
# help, final and notice windows, the shop and the level map; on the map it
# stands 6 px from the right and top edges, so the button is drawn in the
# picture's lower left, 75 across with its outline, and keeps 16 px clear of both edges there.
write("files/windows/close.png.svg", inset_button(88, 88, 0, 10, 78, 78, MINT, ic_back()))

def lamps_row(cx, cy):
    s = ""
    for k, dx in enumerate((-80, 0, 80)):
        s += f'<g transform="translate({cx + dx - 33} {cy - 45}) scale(0.75)">{lamp(88, 32, True)}</g>'
    return s
def word_pile(cx, bottom):
    """Word tiles landed on each other up to a dashed top line: the pile that
    ends a round when it reaches the top of the screen. The tiles look as the
    round draws its words: navy with a lighter rim, the word white."""
    s = f'<path d="M{cx - 84} {bottom - 86} L{cx + 84} {bottom - 86}" stroke="{CORAL}" stroke-width="5" stroke-dasharray="12 8" stroke-linecap="round"/>'
    for k, (dx, word, tilt) in enumerate(((-6, "grape", -3), (8, "salt", 4), (-2, "kiwi", -2))):
        y = bottom - 14 - k * 26
        w = len(word) * 12 + 34
        s += (f'<g transform="translate({cx + dx} {y}) rotate({tilt})">'
              f'<rect x="{-w/2}" y="-13" width="{w}" height="26" rx="13" fill="{TILE_FILL}" stroke="{OUT}" stroke-width="4"/>'
              f'<rect x="{-w/2 + 9}" y="-9" width="{w - 18}" height="3" rx="1.5" fill="{TILE_RIM}" fill-opacity="0.7"/>'
              + text(0, 7, word, 19, "#FDFDFD", stroke=OUT, sw=2.5) + '</g>')
    return s
# Both ways to lose a round: the third light lit, or the landed words piled up
# to the top. The buttons stand at (170, 508) and (450, 508), 110 high.
write("files/windows/lose.png.svg", dimmed(
      panel(40, 352, 560, 346) + text(320, 418, "Round over", 50, NAVY1) +
      lamps_row(170, 496) + text(170, 548, "three lights lit", 22, INK) +
      text(320, 502, "or", 26, INK) +
      word_pile(462, 528) + text(462, 548, "words piled up", 22, INK)))
write("files/windows/restart.png.svg", button(140, 110, YELLOW, ic_restart(), "Again", icon_scale=0.58))
write("files/windows/returnfirst.png.svg", button(140, 110, SKY, ic_house(), "Menu", icon_scale=0.58))

def sorted_chip(cx, cy, word, left):
    """A sorted word on its way to its side: mint with a left arrow, or blue with
    a right one."""
    colour = MINT if left else SKY
    w = len(word) * 14 + 70
    x0 = cx - w / 2
    s = (f'<rect x="{x0}" y="{cy - 20}" width="{w}" height="40" rx="20" fill="{WHITE}" stroke="{OUT}" stroke-width="4"/>'
         f'<rect x="{x0 if left else cx + w / 2 - 40}" y="{cy - 20}" width="40" height="40" rx="20" fill="{colour}" stroke="{OUT}" stroke-width="4"/>')
    s += small_arrow(x0 + 4, cy, True, WHITE) if left else small_arrow(cx + w / 2 - 4, cy, False, WHITE)
    s += text(cx + (18 if left else -18), cy + 8, word, 22, NAVY1)
    return s
# The success window shows no score: a level passes at 20 sorted words, so the
# picture says that. Next and again stand at (470, 508) and (170, 508), menu at
# (320, 588).
write("files/windows/win.png.svg", dimmed(
      panel(30, 356, 580, 342) + text(320, 420, "Well sorted!", 52, NAVY1) +
      text(320, 462, "20 words sorted", 26, INK) +
      sorted_chip(150, 522, "lemon", True) + sorted_chip(490, 522, "piano", False)))
# "Next" is the obvious way on: the full picture, a larger arrow and word and a
# sparkle; again and menu draw smaller bodies in the same pictures (their sizes,
# and so their touch boxes, stay).
def next_button():
    b = svg_body(button(140, 110, MINT, ic_arrow_right(), "Next", icon_scale=0.66, label_size=26))
    return svg(140, 110, b + sparkle(122, 16, 9) + sparkle(18, 84, 5, WHITE))
write("files/windows/next.png.svg", next_button())
write("files/windows/sucmenu.png.svg", inset_button(120, 110, 10, 10, 100, 92, SKY, ic_house(), label="Menu", icon_scale=0.5, label_size=19))
write("files/windows/bigan.png.svg", inset_button(140, 110, 12, 10, 116, 92, YELLOW, ic_restart(), label="Again", icon_scale=0.5, label_size=19))

# The final window's close button stands at (560, 908) from the screen, so the
# picture dims the screen around the panel (580 x 760 at the centre).
def final_pic(season, colour):
    s = panel(10, 10, 560, 732, fill=CREAM)
    s += f'<rect x="40" y="40" width="500" height="672" rx="28" fill="{colour}" fill-opacity="0.18"/>'
    s += text(290, 134, f"Season {season} complete!", 44, NAVY1)
    s += trophy(290, 190, 1.35, YELLOW if season == 1 else VIOLET)
    s += text(290, 290, str(season), 60, WHITE, stroke=OUT, sw=6)
    s += star_path(120, 260, 36, YELLOW) + star_path(460, 260, 36, YELLOW)
    s += star_path(90, 360, 22, colour) + star_path(490, 360, 22, colour)
    s += f'<g transform="translate(170 430)">{figure("down", wink=True, wave=True)}</g>'
    return dimmed(f'<g transform="translate(30 188)">{s}</g>')
write("files/windows/guangjun2.png.svg", final_pic(1, YELLOW))
write("files/windows/guangjun.png.svg", final_pic(2, VIOLET))

# ---------------------------------------------------------------- round feedback
# A falling word stands on a tile, drawn by its label in three pieces: the round
# stretches the middle one to the word's width. White words (253, 253, 253) on
# the tile's fill (TILE_FILL, with the lose window's pile) read at 8.6:1.
TILE_H, TILE_CAP = 60, 28
def tile_piece(x0, w):
    """The part x0..x0 + w of a 200-wide tile, 64 high with its shadow."""
    W = 200
    t = (f'<rect x="2" y="6" width="{W - 4}" height="{TILE_H - 4}" rx="26" fill="{OUT}" fill-opacity="0.45"/>'
         f'<rect x="2" y="2" width="{W - 4}" height="{TILE_H - 4}" rx="26" fill="{TILE_FILL}" stroke="{OUT}" stroke-width="4"/>'
         f'<rect x="14" y="7" width="{W - 28}" height="6" rx="3" fill="{TILE_RIM}" fill-opacity="0.7"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="64" viewBox="{x0} 0 {w} 64">\n'
            f'{t}\n</svg>\n')
write("files/round/wordtile_l.png.svg", tile_piece(0, TILE_CAP))
write("files/round/wordtile_m.png.svg", tile_piece(98, 4))
write("files/round/wordtile_r.png.svg", tile_piece(200 - TILE_CAP, TILE_CAP))

def mark(fill, icon):
    return svg(80, 80, f'<circle cx="40" cy="44" r="32" fill="{OUT}" fill-opacity="0.45"/>'
               f'<circle cx="40" cy="40" r="32" fill="{fill}" stroke="{OUT}" stroke-width="5"/>'
               f'<g transform="translate(14 14) scale(0.52)">{icon}</g>')
# Where a judged word lands: a tick for a right sort, a cross for a wrong one.
write("files/round/mark_right.png.svg", mark(MINT, ic_check()))
write("files/round/mark_wrong.png.svg", mark(CORAL, ic_x()))
# A word that reaches the figure goes up in a puff.
puff = ""
for cx, cy, r in ((40, 58, 24), (70, 44, 30), (102, 56, 24), (58, 70, 20), (88, 72, 20)):
    puff += f'<circle cx="{cx}" cy="{cy}" r="{r + 4}" fill="{OUT}"/>'
for cx, cy, r in ((40, 58, 24), (70, 44, 30), (102, 56, 24), (58, 70, 20), (88, 72, 20)):
    puff += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#E4E7F2"/>'
puff += f'<circle cx="62" cy="38" r="9" fill="{WHITE}"/>'
write("files/round/puff.png.svg", svg(140, 100, puff))
# The pass card at work: a card flies from its button to the word it sorts.
write("files/round/cardfly.png.svg", svg(64, 64, f'<g transform="translate(-3 -3) scale(0.7)">{ic_card()}</g>'))

# ---------------------------------------------------------------- celebration
# Behind the buttons of the windows that end a level: slow rays, and confetti
# (one white piece, tinted as it falls).
rays = ""
for k in range(16):
    a0 = 2 * math.pi * k / 16
    a1 = a0 + math.pi / 16
    p0 = (200 + 200 * math.cos(a0), 200 + 200 * math.sin(a0))
    p1 = (200 + 200 * math.cos(a1), 200 + 200 * math.sin(a1))
    rays += f'<path d="M200 200 L{p0[0]:.1f} {p0[1]:.1f} L{p1[0]:.1f} {p1[1]:.1f} Z" fill="url(#ray)"/>'
# The rays are clear at their centre, so what the window draws there (the final
# windows' trophy and its number) keeps its colours.
write("files/windows/burst.png.svg", svg(400, 400, rays,
      f'<radialGradient id="ray" gradientUnits="userSpaceOnUse" cx="200" cy="200" r="200">'
      f'<stop offset="0.12" stop-color="{YELLOW}" stop-opacity="0"/>'
      f'<stop offset="0.4" stop-color="{YELLOW}" stop-opacity="0.75"/><stop offset="1" stop-color="{YELLOW}" stop-opacity="0"/></radialGradient>'))
write("files/windows/confetti.png.svg", svg(14, 22, f'<rect x="1" y="1" width="12" height="20" rx="3" fill="{WHITE}" stroke="{OUT}" stroke-width="2"/>'))

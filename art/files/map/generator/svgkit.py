"""Small SVG writing helpers and the shared palette of the game's pictures."""
import os

# SORTFALL_ART_OUT redirects the output to another art root (scripts/art --check).
ROOT = os.path.join(os.environ["SORTFALL_ART_OUT"], "files") if os.environ.get("SORTFALL_ART_OUT") else \
    os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = "#1A1A2E"
NAVY0, NAVY1, NAVY2 = "#1B2340", "#26305A", "#34407A"
CREAM, WHITE = "#FFF4DC", "#FFFFFF"
CORAL, YELLOW, MINT, SKY, VIOLET, GREY = "#FF6B5A", "#FFC93C", "#3DDC97", "#4DA8FF", "#8E6CFF", "#8A8FA8"
SKIN, SHIRT, TROUSERS = "#F2C29B", "#4DA8FF", "#34407A"
FONT = "Liberation Sans"


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def svg(w, h, body, title):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "  <title>%s</title>\n%s\n</svg>\n" % (w, h, w, h, title, body)
    )


def write(group, name, w, h, body, title):
    d = os.path.join(ROOT, group)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".svg"), "w") as f:
        f.write(svg(w, h, body, title))


def text(x, y, s, size, fill, stroke=None, sw=0, anchor="middle", weight="bold", extra=""):
    st = ""
    if stroke:
        st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (stroke, fmt(sw))
    return '<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" text-anchor="%s" fill="%s"%s%s>%s</text>' % (
        fmt(x), fmt(y), FONT, fmt(size), weight, anchor, fill, st, extra, s)


def rrect(x, y, w, h, r, fill, stroke=OUT, sw=4, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw)) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s%s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(r), fill, st, extra)


def circle(x, y, r, fill, stroke=OUT, sw=4, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw)) if stroke else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>' % (fmt(x), fmt(y), fmt(r), fill, st, extra)


def path(d, fill, stroke=OUT, sw=4, extra=""):
    st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, fmt(sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, st, extra)


def poly(pts):
    return "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"


def star_path(cx, cy, ro, ri, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def check_path(cx, cy, s):
    # a tick mark centred near (cx, cy), s = overall size
    return "M%s %s L%s %s L%s %s" % (
        fmt(cx - 0.42 * s), fmt(cy + 0.02 * s), fmt(cx - 0.12 * s), fmt(cy + 0.32 * s), fmt(cx + 0.45 * s), fmt(cy - 0.34 * s))


def cross_path(cx, cy, s):
    h = s * 0.36
    return "M%s %s L%s %s M%s %s L%s %s" % (
        fmt(cx - h), fmt(cy - h), fmt(cx + h), fmt(cy + h), fmt(cx + h), fmt(cy - h), fmt(cx - h), fmt(cy + h))


def padlock(cx, cy, s, body=GREY, sw=4):
    # padlock centred at (cx, cy), s = body width
    bw, bh = s, s * 0.78
    top = cy - bh * 0.15
    shackle = path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        fmt(cx - bw * 0.3), fmt(top), fmt(cx - bw * 0.3), fmt(top - bh * 0.35), fmt(bw * 0.3), fmt(bw * 0.3),
        fmt(cx + bw * 0.3), fmt(top - bh * 0.35), fmt(cx + bw * 0.3), fmt(top)), "none", OUT, sw * 2.2)
    shackle_in = path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        fmt(cx - bw * 0.3), fmt(top), fmt(cx - bw * 0.3), fmt(top - bh * 0.35), fmt(bw * 0.3), fmt(bw * 0.3),
        fmt(cx + bw * 0.3), fmt(top - bh * 0.35), fmt(cx + bw * 0.3), fmt(top)), "none", "#C9CCDA", sw * 1.0)
    b = rrect(cx - bw / 2, top, bw, bh, s * 0.16, body, OUT, sw)
    hole = circle(cx, top + bh * 0.42, s * 0.09, OUT, None) + path("M%s %s L%s %s" % (
        fmt(cx), fmt(top + bh * 0.45), fmt(cx), fmt(top + bh * 0.72)), "none", OUT, sw * 0.9)
    return shackle + shackle_in + b + hole

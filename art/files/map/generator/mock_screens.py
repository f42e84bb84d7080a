#!/usr/bin/env python3
"""Composes review screens of the level map, the level window, the shop and the help
window from a built resource tree, with every picture at its layout position.

    python3 art/files/map/generator/mock_screens.py build/dev/Resources OUT_DIR

Needs ImageMagick (`convert`, `identify`). Number labels are cut from the digit atlases
and centred on their positions, as the engine draws them."""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

from levelmap import DX, DY, LEVEL_POS, RETURN_POS, YB, YM  # noqa: E402

W, H = 640, 1136
SHOP_ROWS = [(790, 5), (670, 26), (550, 80), (430, 110), (310, 160)]


class Screen:
    def __init__(self, res, tmp):
        self.res, self.tmp, self.items = res, tmp, []

    def size(self, path):
        out = subprocess.check_output(["identify", "-format", "%w %h", path]).decode().split()
        return int(out[0]), int(out[1])

    def put(self, name, x, y):
        path = name if os.path.isabs(name) else os.path.join(self.res, name)
        w, h = self.size(path)
        self.items.append((path, x - w / 2.0, H - y - h / 2.0))
        return w, h

    def label(self, atlas, cw, ch, first, text, x, y):
        """A digit-atlas label centred at (x, y)."""
        cells = []
        for i, c in enumerate(text):
            cell = os.path.join(self.tmp, "%s_%d_%s.png" % (os.path.basename(atlas), i, c))
            subprocess.check_call(["convert", os.path.join(self.res, atlas), "-crop",
                                   "%dx%d+%d+0" % (cw, ch, (ord(c) - ord(first)) * cw), "+repage", cell])
            cells.append(cell)
        strip = os.path.join(self.tmp, "label_%d.png" % len(self.items))
        subprocess.check_call(["convert"] + cells + ["+append", strip])
        self.put(strip, x, y)

    def save(self, out):
        cmd = ["convert", "-size", "%dx%d" % (W, H), "xc:black"]
        for path, px, py in self.items:
            cmd += [path, "-geometry", "%+d%+d" % (round(px), round(py)), "-composite"]
        subprocess.check_call(cmd + [out])


def level_map(s, highest, season, figure=True):
    s.put("upgradebg.png", 320, 568)
    s.put("close.png", W - 50, H - 50)
    for g in range(highest + 1):
        s.put("cup_0%d.png" % (g + 1), 320, 1018)
    for g in range(highest + 1):
        s.put("biglight_on_0%d.png" % (g + 1), 318, YB[g])
        s.put("light_on_0%d.png" % (g + 1), 320 + DX[g], YB[g] + DY[g])
    if figure:  # a tap on a floor hides the figure while the level window is open
        s.put("man_0%d.png" % (highest + 1), 320, YM[highest])
    if season == 1:
        s.put("second.png" if highest == 7 else "second2.png", 0.92 * W, 0.7 * H)
    else:
        s.put("first.png", 0.08 * W, 0.7 * H)


def level_window(s, g, unlocked):
    n = 4 if g < 4 else 6
    s.put("levelsBg.png", 320, 205)
    s.put("biglight_on_01.png", RETURN_POS[0], RETURN_POS[1])
    s.put("rankLv%d.png" % g, 320, 150)
    for m, (x, y) in enumerate(LEVEL_POS[n]):
        bw, bh = s.put("button.png" if m < unlocked else "button_1.png", x, y)
        s.label("num_50.png", 50, 69, "1", str(m + 1), x - bw / 2.0 + 35, y - bh / 2.0 + 33)


def notice(s):
    nw, nh = s.put("second_no.png", W / 2.0, H / 2.0)
    s.put("close.png", W / 2.0 - nw / 2.0 + 0.87 * nw, H / 2.0 - nh / 2.0 + 0.84 * nh)


def shop(s):
    s.put("ShopFrame.png", 320, 568)
    cw, ch = s.size(os.path.join(s.res, "close.png"))
    s.put("close.png", W - cw / 2.0 - 60, H + ch / 2.0 - 255)
    for y, cards in reversed(SHOP_ROWS):
        fw, fh = s.put("ShBagframe.png", 318, y)
        s.label("num_35.png", 35, 49, ".", str(cards), 318 - fw / 2.0 + 215, y - fh / 2.0 + 30)
        s.put("passCar.png", 157, y)
    for y, _ in SHOP_ROWS:
        s.put("ShBuy.png", 485, y)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: mock_screens.py RESOURCES_DIR OUT_DIR")
    res, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        screens = {
            "map-season1-floor3.png": lambda s: level_map(s, 2, 1),
            "map-season1-complete.png": lambda s: level_map(s, 7, 1),
            "map-season2-start.png": lambda s: level_map(s, 0, 2),
            "level-window-4.png": lambda s: (level_map(s, 1, 1, False), level_window(s, 1, 2)),
            "level-window-6.png": lambda s: (level_map(s, 5, 1, False), level_window(s, 5, 4)),
            "season2-notice.png": lambda s: (level_map(s, 4, 1), notice(s)),
            "shop-over-menu.png": lambda s: (s.put("backg.png", 320, 568), shop(s)),
            "help-over-round.png": lambda s: (s.put("fightbg.png", 320, 568), s.put("help_2.png", 320, 568),
                                              s.put("close.png", W - 80, H / 2.0 + 280)),
        }
        for name, build in screens.items():
            s = Screen(res, tmp)
            build(s)
            s.save(os.path.join(out, name))
            print(os.path.join(out, name))


if __name__ == "__main__":
    main()

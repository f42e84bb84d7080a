#!/usr/bin/env python3
"""Mock screens of the front scenes, the round and its windows, composed with
ImageMagick from a built resource tree at the positions the screens use.
Usage: python3 art/generator/mock_front_round.py BUILD_DIR OUT_DIR
(writes OUT_DIR/mock_*.png and two sheets). Needs ImageMagick's convert."""
import os
import subprocess
import sys
BUILD, OUTDIR = sys.argv[1], sys.argv[2]
os.makedirs(OUTDIR, exist_ok=True)
R = os.path.join(BUILD, "Resources") + "/"
A = os.path.join(BUILD, "art", "atlas") + "/"
def dims(p):
    o = subprocess.check_output(["identify", "-format", "%w %h", p]).decode().split()
    return int(o[0]), int(o[1])
def compose(out, base, items, texts=()):
    args = ["convert", base]
    for path, x, y in items:
        w, h = dims(path)
        args += [path, "-geometry", f"+{round(x - w/2)}+{round(1136 - y - h/2)}", "-composite"]
    for s, x, y, size, col in texts:
        args += ["-font", "Liberation-Sans", "-pointsize", str(size), "-fill", col, "-gravity", "NorthWest",
                 "-annotate", f"+{x}+{1136 - y - size*0.6:.0f}", s]
    subprocess.check_call(args + [out])
W, H = 640, 1136
gf = A + "GameFighting-hd/"
man_h = dims(R + "man2.png")[1]
pw, ph = dims(gf + "pause.png")
cw, ch = dims(gf + "passcard.png")
l1 = dims(gf + "warninglight_01.png")[1]; l2 = dims(gf + "warninglight_02.png")[1]
subprocess.check_call(["convert", gf + "sliderPro.png", "-crop", "240x24+0+0", "+repage", OUTDIR + "/bar.png"])
compose(OUTDIR + "/mock_round.png", R + "fightbg.png", [
    (R + "num_x.png", 0.75 * W, 0.02 * H),
    (gf + "screenon_left.png", 187, 318),
    (R + "man2.png", 360, man_h / 2 + 35),
    (gf + "pause.png", W - pw / 2 + 4, H - ph / 2 - 3),
    (gf + "passcard.png", W - cw / 2 - 12, ch / 2 + 48),
    (gf + "warninglight_01.png", 217, H - l1 / 2),
    (gf + "warninglight_02.png", 323, H - l2 / 2),
    (OUTDIR + "/bar.png", 118 + 120, 449),
    (gf + "combo_0.png", W / 2 + 100, H / 2 + 200),
    (gf + "cmbDigit1.PNG", 520, 768), (gf + "cmbDigit2.PNG", 550, 768),
], [("Fruit", 280, 395, 35, "rgb(253,253,16)"), ("apple", 275, 830, 35, "rgb(253,253,253)"),
    ("window", 262, 560, 35, "rgb(253,253,253)"), ("3", 500, 30, 30, "white")])
# main menu
sw, sh = dims(R + "shop.png"); tw, th = dims(R + "stVoice1.png")
compose(OUTDIR + "/mock_menu.png", R + "backg.png", [
    (R + "star.png", 365, 320), (R + "shop.png", sw / 2 + 10, sh / 2),
    (R + "stVoice1.png", tw / 2 + 26, th / 2 + 140), (R + "help.png", W - 60, 75)])
# pause window over the round
bw, bh = dims(R + "back.png"); pbh = dims(R + "pauseBg.png")[1]
mw, mh = dims(R + "pausemusic.png"); clw, clh = dims(R + "close.png")
compose(OUTDIR + "/mock_pause.png", OUTDIR + "/mock_round.png", [
    (R + "pauseBg.png", 320, 568), (R + "back.png", bw / 2 + 95, pbh - 70),
    (R + "pausemusic.png", W - mw / 2 - 95, H / 2 + mh / 2 - 200),
    (R + "menu.png", W / 2 - 70, H / 2 + 25), (R + "pauseshelp.png", W / 2 + 70, H / 2 + 25),
    (R + "close.png", W - clw / 2 - 56, H / 2 + clh + 136)])
compose(OUTDIR + "/mock_lose.png", OUTDIR + "/mock_round.png", [
    (R + "lose.png", 320, 568), (R + "restart.png", W / 2 - 150, H / 2 - 60), (R + "returnfirst.png", W / 2 + 130, H / 2 - 60)])
compose(OUTDIR + "/mock_win.png", OUTDIR + "/mock_round.png", [
    (R + "win.png", 320, 568), (R + "next.png", W / 2 + 150, H / 2 - 60), (R + "sucmenu.png", W / 2, H / 2 + 20),
    (R + "bigan.png", W / 2 - 150, H / 2 - 60)])
compose(OUTDIR + "/mock_final.png", OUTDIR + "/mock_round.png", [
    (R + "guangjun2.png", 320, 568), (R + "close.png", W - 80, H / 2 + 340)])
ex = A + "exit-hd/"
compose(OUTDIR + "/mock_exit.png", OUTDIR + "/mock_menu.png", [
    (ex + "banner.png", 320, 568), (ex + "yes.png", 320 + 115, 568 - 30), (ex + "no.png", 320 - 120, 568 - 30)])
compose(OUTDIR + "/mock_passed.png", OUTDIR + "/mock_round.png", [(gf + "win_2.png", 320, 568)])
lg = A + "LOGO-hd/"
compose(OUTDIR + "/mock_logo0.png", lg + "bBlack.PNG", [(lg + "bWhite_1.png", 170, 478), (lg + "pAnime_1.png", 300, 568)])
subprocess.check_call(["convert", "-size", "640x1136", "xc:white", OUTDIR + "/white.png"])
compose(OUTDIR + "/mock_logo1.png", OUTDIR + "/white.png", [(lg + "pAnime_1.png", 300, 568), (lg + "pAnime_7.png", 300, 568)])
subprocess.check_call(f"cd {OUTDIR} && convert mock_menu.png mock_pause.png mock_lose.png mock_win.png +append -resize 50% sheet1.png && convert mock_final.png mock_exit.png mock_passed.png mock_logo0.png mock_logo1.png +append -resize 50% sheet2.png", shell=True)

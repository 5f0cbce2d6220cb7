#!/usr/bin/env python3
"""Draws the window's images (button states, lock, background, icon) and
writes the help document. Run from anywhere; writes beside this script."""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "fixtures"))
import pdfwriter  # noqa: E402


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, color, cover=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        r, g, b, a = color
        a = a * min(cover, 1.0) / 255.0
        p = self.px[y * self.w + x]
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = int(round((c * a + p[i] * p[3] / 255.0 * (1 - a)) / out_a))
        p[3] = int(round(out_a * 255))

    def shape(self, inside, color):
        """inside(x, y) -> bool, sampled 4x4 per pixel for soft edges."""
        for y in range(self.h):
            for x in range(self.w):
                n = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                if n:
                    self.blend(x, y, color, n / 16.0)

    def round_rect(self, x0, y0, x1, y1, r, color):
        def inside(x, y):
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shape(inside, color)

    def line(self, ax, ay, bx, by, width, color):
        def inside(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2.0
        self.shape(inside, color)

    def circle(self, cx, cy, r, color, ring=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring is None or d >= r - ring)
        self.shape(inside, color)

    def polygon(self, points, color):
        def inside(x, y):
            c = False
            for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
                if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                    c = not c
            return c
        self.shape(inside, color)

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (255, 255, 255, 255)
BLUE = (38, 77, 187, 255)


def glyph(name, c, ink):
    s = c.w
    m = s / 2.0
    if name == "Add":
        c.line(m, s * .25, m, s * .75, s * .12, ink)
        c.line(s * .25, m, s * .75, m, s * .12, ink)
    elif name == "Remove":
        c.line(s * .25, m, s * .75, m, s * .12, ink)
    elif name == "Clear":
        c.line(s * .3, s * .3, s * .7, s * .7, s * .1, ink)
        c.line(s * .7, s * .3, s * .3, s * .7, s * .1, ink)
    elif name == "Convert":
        c.polygon([(s * .36, s * .26), (s * .74, m), (s * .36, s * .74)], ink)
    elif name == "Cancel":
        c.round_rect(s * .3, s * .3, s * .7, s * .7, 2, ink)
    elif name == "open":
        c.polygon([(s * .2, s * .3), (s * .42, s * .3), (s * .48, s * .38), (s * .8, s * .38), (s * .8, s * .74),
                   (s * .2, s * .74)], ink)
    elif name == "browse":
        for k in (.3, .5, .7):
            c.circle(s * k, m, s * .07, ink)
    elif name == "output-option":
        c.circle(m, m, s * .26, ink, ring=s * .1)
        c.circle(m, m, s * .07, ink)
    elif name == "ocr":
        c.round_rect(s * .22, s * .22, s * .78, s * .78, 3, ink)
        c.round_rect(s * .3, s * .3, s * .7, s * .7, 2, (255, 255, 255, 255) if ink != WHITE else BLUE)
        c.line(s * .36, s * .42, s * .64, s * .42, s * .06, ink)
        c.line(s * .36, s * .58, s * .58, s * .58, s * .06, ink)
    elif name == "prev":
        c.polygon([(s * .64, s * .26), (s * .3, m), (s * .64, s * .74)], ink)
    elif name == "next":
        c.polygon([(s * .36, s * .26), (s * .7, m), (s * .36, s * .74)], ink)
    elif name in ("zoom-in", "zoom-out"):
        c.circle(s * .44, s * .44, s * .24, ink, ring=s * .08)
        c.line(s * .6, s * .6, s * .8, s * .8, s * .1, ink)
        c.line(s * .34, s * .44, s * .54, s * .44, s * .06, ink)
        if name == "zoom-in":
            c.line(s * .44, s * .34, s * .44, s * .54, s * .06, ink)


def in_arc(angle, start, end):
    """Whether an angle in degrees lies on the arc from start to end."""
    return (angle - start) % 360 <= (end - start)


def arc(c, cx, cy, r, width, start, end, ink):
    c.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2.0
            and in_arc(math.degrees(math.atan2(y - cy, x - cx)), start, end), ink)


def frame(c, x0, y0, x1, y1, width, ink):
    for a, b in (((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))):
        c.line(a[0], a[1], b[0], b[1], width, ink)


def table_glyph(c, s, ink, rows=3, cols=3, x0=.22, y0=.26, x1=.78, y1=.74, width=.05):
    for i in range(rows + 1):
        y = s * (y0 + (y1 - y0) * i / rows)
        c.line(s * x0, y, s * x1, y, s * width, ink)
    for j in range(cols + 1):
        x = s * (x0 + (x1 - x0) * j / cols)
        c.line(x, s * y0, x, s * y1, s * width, ink)


def plus(c, s, ink):
    c.line(s * .79, s * .38, s * .79, s * .62, s * .07, ink)
    c.line(s * .67, s * .5, s * .91, s * .5, s * .07, ink)


def tool_glyph(name, c, ink):
    """The preview's tools, in the ink of the other blue buttons."""
    s = c.w
    m = s / 2.0
    t = s * .05
    if name in ("rotate-left", "rotate-right"):
        # Three quarters of a circle open at the top (y grows downwards),
        # the arrow head at the end the page turns towards.
        r = s * .22
        arc(c, m, m + s * .03, r, s * .08, -45, 225, ink)
        clockwise = name == "rotate-right"
        end = math.radians(225 if clockwise else -45)
        ex, ey = m + r * math.cos(end), m + s * .03 + r * math.sin(end)
        # Tangent in the direction of travel, and the normal.
        tx, ty = (-math.sin(end), math.cos(end)) if clockwise else (math.sin(end), -math.cos(end))
        d = s * .16
        c.polygon([(ex + tx * d, ey + ty * d), (ex - ty * d * .8, ey + tx * d * .8),
                   (ex + ty * d * .8, ey - tx * d * .8)], ink)
    elif name == "draw-image":
        frame(c, s * .22, s * .28, s * .78, s * .72, t, ink)
        c.polygon([(s * .26, s * .68), (s * .43, s * .46), (s * .55, s * .6), (s * .62, s * .52),
                   (s * .74, s * .68)], ink)
        c.circle(s * .63, s * .4, s * .05, ink)
    elif name == "remove-frame":
        frame(c, s * .2, s * .26, s * .66, s * .66, t, ink)
        c.line(s * .58, s * .58, s * .84, s * .84, s * .08, ink)
        c.line(s * .84, s * .58, s * .58, s * .84, s * .08, ink)
    elif name == "show-table":
        table_glyph(c, s, ink, x1=.66, y1=.64)
        c.circle(s * .66, s * .64, s * .13, ink, ring=s * .05)
        c.line(s * .75, s * .73, s * .86, s * .84, s * .08, ink)
    elif name == "draw-table":
        table_glyph(c, s, ink, rows=2, cols=2, x1=.64, y1=.64)
        c.line(s * .54, s * .8, s * .84, s * .5, s * .09, ink)
        c.polygon([(s * .46, s * .88), (s * .49, s * .76), (s * .58, s * .85)], ink)
    elif name == "help":
        c.circle(m, m, s * .3, ink, ring=s * .06)
        arc(c, m, s * .42, s * .1, t, 180, 420, ink)
        c.line(m + s * .07, s * .49, m, s * .55, t, ink)
        c.line(m, s * .55, m, s * .6, t, ink)
        c.circle(m, s * .69, s * .035, ink)
    elif name == "add-horiline":
        table_glyph(c, s, ink, rows=1, cols=1, x1=.62)
        c.line(s * .22, m, s * .62, m, t, ink)
        plus(c, s, ink)
    elif name == "add-vertline":
        table_glyph(c, s, ink, rows=1, cols=1, x1=.62)
        c.line(s * .42, s * .26, s * .42, s * .74, t, ink)
        plus(c, s, ink)
    elif name == "delete-line":
        table_glyph(c, s, ink, rows=1, cols=1, x1=.62)
        c.line(s * .22, m, s * .62, m, t, ink)
        c.line(s * .7, s * .41, s * .88, s * .59, s * .07, ink)
        c.line(s * .88, s * .41, s * .7, s * .59, s * .07, ink)
    elif name == "merge-cells":
        frame(c, s * .16, s * .3, s * .84, s * .7, t, ink)
        c.line(s * .24, m, s * .4, m, t, ink)
        c.polygon([(s * .4, s * .42), (s * .48, m), (s * .4, s * .58)], ink)
        c.line(s * .6, m, s * .76, m, t, ink)
        c.polygon([(s * .6, s * .42), (s * .52, m), (s * .6, s * .58)], ink)
    elif name == "clear-grids":
        # A page whose grids all go: its outline with a cross over it.
        page = [(s * .26, s * .2), (s * .6, s * .2), (s * .74, s * .34), (s * .74, s * .8), (s * .26, s * .8)]
        for a, b in zip(page, page[1:] + page[:1]):
            c.line(a[0], a[1], b[0], b[1], t, ink)
        c.line(s * .4, s * .42, s * .6, s * .64, s * .07, ink)
        c.line(s * .6, s * .42, s * .4, s * .64, s * .07, ink)
    elif name == "split-cells":
        frame(c, s * .16, s * .3, s * .84, s * .7, t, ink)
        c.line(m, s * .3, m, s * .7, t, ink)
        c.line(s * .3, m, s * .43, m, t, ink)
        c.polygon([(s * .3, s * .42), (s * .22, m), (s * .3, s * .58)], ink)
        c.line(s * .57, m, s * .7, m, t, ink)
        c.polygon([(s * .7, s * .42), (s * .78, m), (s * .7, s * .58)], ink)


TOOLS = ("rotate-left", "rotate-right", "draw-image", "remove-frame", "show-table", "draw-table", "help",
         "add-horiline", "add-vertline", "delete-line", "merge-cells", "split-cells", "clear-grids")


# The three states of a button: normal; down (pressed, and a selected tool)
# drawn darker and sunken with a light inner ring, so that it reads as
# checked; disabled drawn grey, so that it never looks like the selected one.
DOWN = (18, 42, 118, 255)
DISABLED = (222, 224, 230, 255)


def button(name, size, on_bar):
    for state in ("normal", "down", "disable"):
        c = Canvas(size, size)
        if on_bar:
            back = {"normal": 40, "down": 110, "disable": 16}[state]
            c.round_rect(1, 1, size - 1, size - 1, 6, (255, 255, 255, back))
            glyph(name, c, (255, 255, 255, 90 if state == "disable" else 255))
        else:
            fill = {"normal": BLUE, "down": DOWN, "disable": DISABLED}[state]
            c.round_rect(1, 1, size - 1, size - 1, 5, fill)
            if state == "down":
                c.round_rect(2.5, 2.5, size - 2.5, size - 2.5, 4, (255, 255, 255, 120))
                c.round_rect(4, 4, size - 4, size - 4, 3, DOWN)
            ink = (150, 154, 166, 255) if state == "disable" else WHITE
            (tool_glyph if name in TOOLS else glyph)(name, c, ink)
        c.png(os.path.join(HERE, "%s-%s.png" % (name, state)))


# The rating prompt: its card, its buttons (a glyph at the left; the window
# writes the label beside it) and its two faces.
GREY_TEXT = (90, 96, 110, 255)
FACE = (246, 196, 64, 255)
FACE_INK = (92, 60, 16, 255)


def face_glyph(c, cx, cy, r, ink, happy):
    c.circle(cx, cy, r, ink, ring=max(1.2, r * .14))
    c.circle(cx - r * .36, cy - r * .22, r * .13, ink)
    c.circle(cx + r * .36, cy - r * .22, r * .13, ink)
    if happy:
        arc(c, cx, cy + r * .02, r * .52, max(1.2, r * .13), 25, 155, ink)
    else:
        arc(c, cx, cy + r * .72, r * .48, max(1.2, r * .13), 215, 325, ink)


def prompt_glyph(name, c, cx, cy, s, ink):
    if name == "great":
        face_glyph(c, cx, cy, s * .5, ink, True)
    elif name == "unhappy":
        face_glyph(c, cx, cy, s * .5, ink, False)
    elif name == "later":
        c.circle(cx, cy, s * .5, ink, ring=s * .12)
        c.line(cx, cy, cx, cy - s * .3, s * .1, ink)
        c.line(cx, cy, cx + s * .22, cy + s * .1, s * .1, ink)
    elif name == "quit":
        c.circle(cx, cy, s * .5, ink, ring=s * .12)
        c.line(cx - s * .33, cy + s * .33, cx + s * .33, cy - s * .33, s * .12, ink)
    elif name == "go-review":
        points = []
        for k in range(10):
            a = math.radians(-90 + 36 * k)
            rr = s * (.55 if k % 2 == 0 else .23)
            points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        c.polygon(points, ink)
    elif name == "contact":
        frame(c, cx - s * .5, cy - s * .34, cx + s * .5, cy + s * .34, s * .1, ink)
        c.line(cx - s * .5, cy - s * .34, cx, cy + s * .06, s * .1, ink)
        c.line(cx + s * .5, cy - s * .34, cx, cy + s * .06, s * .1, ink)
    elif name == "cancel":
        c.line(cx - s * .3, cy - s * .3, cx + s * .3, cy + s * .3, s * .12, ink)
        c.line(cx + s * .3, cy - s * .3, cx - s * .3, cy + s * .3, s * .12, ink)


def prompt_button(name, primary, state, file_name):
    w, h = (170, 36) if primary else (150, 28)
    c = Canvas(w, h)
    if primary:
        c.round_rect(0.5, 0.5, w - 0.5, h - 0.5, 7, BLUE if state == "normal" else (58, 102, 222, 255))
        ink = WHITE
    else:
        c.round_rect(0.5, 0.5, w - 0.5, h - 0.5, 6, (196, 200, 212, 255))
        c.round_rect(1.5, 1.5, w - 1.5, h - 1.5, 5, (244, 245, 248, 255) if state == "normal" else (228, 232, 242, 255))
        ink = GREY_TEXT if state == "normal" else BLUE
    prompt_glyph(name, c, h / 2.0 + 4, h / 2.0, h * .5, ink)
    c.png(os.path.join(HERE, file_name + ".png"))


def rate_images():
    for name, primary in (("great", True), ("unhappy", True), ("go-review", True), ("contact", True),
                          ("later", False), ("quit", False)):
        prompt_button(name, primary, "normal", name + "-normal")
        prompt_button(name, primary, "hover", name + "-hover")
    prompt_button("cancel", False, "normal", "cancel-normal-1")
    prompt_button("cancel", False, "hover", "cancel-hover")
    # Clear outside its rounded corners: the prompt's window shows only this.
    back = Canvas(440, 240)
    back.round_rect(0.5, 0.5, 439.5, 239.5, 14, (188, 194, 210, 255))
    back.round_rect(1.5, 1.5, 438.5, 238.5, 13, (252, 252, 252, 255))
    for y in range(2, 70):
        for x in range(2, 438):
            back.blend(x, y, (38, 77, 187, int(50 * (1 - (y - 2) / 68.0))))
    back.png(os.path.join(HERE, "review-bg.png"))
    for name, happy in (("happy-face", True), ("unhappy-face-normal", False)):
        c = Canvas(72, 72)
        c.circle(36, 36, 34, FACE)
        face_glyph(c, 36, 36, 30, FACE_INK, happy)
        c.png(os.path.join(HERE, name + ".png"))


def main():
    for name in ("Add", "Remove", "Clear", "Convert", "Cancel"):
        button(name, 36, True)
    for name in ("open", "browse", "output-option", "ocr", "prev", "next", "zoom-in", "zoom-out"):
        button(name, 30, False)
    for name in TOOLS:
        button(name, 30, False)
    lock = Canvas(18, 17)
    lock.circle(9, 7, 4.5, (90, 90, 90, 255), ring=1.6)
    lock.round_rect(3, 7, 15, 16, 2, (200, 150, 30, 255))
    lock.png(os.path.join(HERE, "lock.png"))
    # Opaque: the background draws it as a copy, not blended.
    back = Canvas(420, 120, (252, 252, 252, 255))
    for y in range(back.h):
        for x in range(back.w):
            back.blend(x, y, (38, 77, 187, int(60 * (1 - y / back.h))))
    back.png(os.path.join(HERE, "back-left.png"))
    icon = Canvas(64, 64)
    icon.round_rect(2, 2, 62, 62, 12, BLUE)
    icon.polygon([(18, 12), (38, 12), (48, 22), (48, 52), (18, 52)], WHITE)
    icon.line(24, 30, 42, 30, 3, BLUE)
    icon.line(24, 37, 42, 37, 3, BLUE)
    icon.line(24, 44, 36, 44, 3, BLUE)
    icon.png(os.path.join(HERE, "folvane.png"))
    rate_images()
    lines = ["Folvane help", "",
             "Add PDF files with Add, or drop them on the list.",
             "A locked file asks for its password: click its lock, or type it in the red panel.",
             "Choose each file's pages, output type and options, and the output folder.",
             "Convert runs the whole list; Cancel stops it and keeps what was converted.",
             "Click a converted file's name to open the result."]
    content = "".join(pdfwriter.text(72, 72 + 22 * i, 16 if i == 0 else 11, s) for i, s in enumerate(lines))
    pdfwriter.document(os.path.join(HERE, "Brantis Help.pdf"), [{"content": content}])


if __name__ == "__main__":
    main()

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


def button(name, size, on_bar):
    for state, alpha in (("normal", 255), ("down", 170), ("disable", 90)):
        c = Canvas(size, size)
        if on_bar:
            c.round_rect(1, 1, size - 1, size - 1, 6, (255, 255, 255, 40 if state == "normal" else 80))
            glyph(name, c, (255, 255, 255, alpha))
        else:
            c.round_rect(1, 1, size - 1, size - 1, 5, (38, 77, 187, alpha))
            glyph(name, c, WHITE)
        c.png(os.path.join(HERE, "%s-%s.png" % (name, state)))


def main():
    for name in ("Add", "Remove", "Clear", "Convert", "Cancel"):
        button(name, 36, True)
    for name in ("open", "browse", "output-option", "ocr", "prev", "next", "zoom-in", "zoom-out"):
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

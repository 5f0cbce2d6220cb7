#!/usr/bin/env python3
"""A diagram's labels stay in the shapes they are drawn in (tests/fixtures/
diagram keys.pdf: a grid of 3 x 4 keys with one- and two-word labels, a
caption under the grid, and a record box of three rows with a label each):
Word writes every label in a text box that lies inside its key or row, and
no label in the body, which keeps the caption; PowerPoint, Keynote and
Pages place every label's box inside its shape; plain text keeps every
word, the caption after the labels; and LibreOffice's print of the Word
file puts no ink outside the keys, the record and the caption's line, and
some inside each of them.

Usage: check_shape_labels.py CONVERTER FIXTURES_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OFFICE = os.path.join(HERE, "..", "Support", "office.py")
NAME = "keys"
EMU_PER_POINT = 12700
# A text box may reach this far past its shape: boxes are set from the
# line's measured height, in whole hundredths of a point.
SLACK = 1.0
# Print resolution, and the darkness that counts as ink (of 255).
DPI = 72
INK = 128


def fixture(fixtures):
    """The fixture script's shapes: (label words, box (x, top, w, h)) in
    reading order, and the caption with the band of its line."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(fixtures, "diagram"))
    import make_fixtures as fx  # noqa: E402
    shapes = []
    for row, keys in enumerate(fx.KEYS):
        for col, words in enumerate(keys):
            shapes.append((list(words), (fx.LEFT + col * (fx.KEY_W + fx.GAP), fx.TOP + row * (fx.KEY_H + fx.GAP),
                                         fx.KEY_W, fx.KEY_H)))
    for k, word in enumerate(fx.RECORD_ROWS):
        shapes.append(([word], (fx.RECORD_LEFT, fx.RECORD_TOP + k * fx.ROW_H, fx.RECORD_W, fx.ROW_H)))
    bottom = fx.TOP + len(fx.KEYS) * (fx.KEY_H + fx.GAP) - fx.GAP
    return shapes, fx.CAPTION, (fx.LEFT, bottom + 2, fx.W - fx.LEFT, 16)


def inside(box, outer, slack=SLACK):
    x, y, w, h = box
    ox, oy, ow, oh = outer
    return ox - slack <= x and oy - slack <= y and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def texts(xml, run):
    return [t for t in re.findall(run, xml) if t.strip()]


def check_placed(kind, placed, shapes):
    """placed: (box, words) of every positioned text. Each label word stands
    in a box inside its own shape."""
    failures = []
    for words, shape in shapes:
        for word in words:
            homes = [box for box, inner in placed if word in inner and inside(box, shape)]
            if not homes:
                failures.append("%s: %r is in no box inside its shape %r" % (kind, word, shape))
    return failures


def check_docx(work, shapes, caption):
    with zipfile.ZipFile(os.path.join(work, NAME + ".docx")) as z:
        xml = z.read("word/document.xml").decode("utf-8")
    run = r"<w:t[^>]*>([^<]*)</w:t>"
    placed = []
    for style, content in re.findall(r'<v:shape style="([^"]*)"[^>]*>\s*<v:textbox[^>]*>(.*?)</v:textbox>', xml, re.S):
        at = dict(re.findall(r"(margin-left|margin-top|width|height):(-?[\d.]+)pt", style))
        box = tuple(float(at.get(k, "nan")) for k in ("margin-left", "margin-top", "width", "height"))
        placed.append((box, " ".join(texts(content, run)).split()))
    body_xml = re.sub(r"<v:textbox.*?</v:textbox>", "", xml, flags=re.S)
    body = " ".join(texts(body_xml, run)).split()
    failures = check_placed("docx", placed, shapes)
    # No label flows in the body between the rows: it holds the caption alone.
    if " ".join(body) != caption:
        failures.append("docx: the body holds %r, not the caption" % " ".join(body))
    return failures


def check_pptx(work, shapes):
    with zipfile.ZipFile(os.path.join(work, NAME + ".pptx")) as z:
        xml = z.read("ppt/slides/slide1.xml").decode("utf-8")
    placed = []
    for shape in re.findall(r"<p:sp>.*?</p:sp>", xml, re.S):
        at = re.search(r'<a:off x="(-?\d+)" y="(-?\d+)"\s*/>\s*<a:ext cx="(\d+)" cy="(\d+)"', shape)
        words = " ".join(texts(shape, r"<a:t>([^<]*)</a:t>")).split()
        if at and words:
            placed.append((tuple(int(v) / EMU_PER_POINT for v in at.groups()), words))
    return check_placed("pptx", placed, shapes)


# The part of each iWork package that holds its drawables.
IWORK_PARTS = {"key": "index.apxl", "pages": "index.xml"}


def check_iwork(work, shapes):
    """Keynote and Pages: each label's text box, placed by its geometry,
    inside its shape."""
    failures = []
    for kind, part in IWORK_PARTS.items():
        with zipfile.ZipFile(os.path.join(work, NAME + "." + kind)) as z:
            xml = z.read(part).decode("utf-8")
        placed = []
        for drawable in xml.split("<sf:geometry")[1:]:
            size = re.search(r'<sf:size sfa:w="([\d.]+)" sfa:h="([\d.]+)"', drawable)
            at = re.search(r'<sf:position sfa:x="(-?[\d.]+)" sfa:y="(-?[\d.]+)"', drawable)
            paragraphs = re.findall(r"<sf:p[ >].*?</sf:p>", drawable, re.S)
            words = " ".join(re.sub(r"<[^>]+>", " ", p) for p in paragraphs).split()
            if size and at and words:
                placed.append((tuple(float(v) for v in at.groups() + size.groups()), words))
        failures += check_placed(kind, placed, shapes)
    return failures


def check_txt(work, shapes, caption):
    """Every word once, the caption after the labels."""
    with open(os.path.join(work, NAME + ".txt"), encoding="utf-8-sig") as f:
        words = f.read().split()
    labels = [w for words_of, _ in shapes for w in words_of]
    if sorted(words) != sorted(labels + caption.split()):
        return ["txt: words %r" % words]
    if " ".join(words[len(labels):]) != caption:
        return ["txt: the caption does not follow the labels: %r" % words]
    return []


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = re.match(rb"(P5)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", data, re.S).groups()
    return int(width), int(height), pixels


def check_print(work, shapes, caption_band):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return []
    subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir",
                    os.path.join(work, "print"), "--work", os.path.join(work, "office"),
                    os.path.join(work, NAME + ".docx")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    image = os.path.join(work, "print", NAME)
    subprocess.run(["pdftoppm", "-gray", "-r", str(DPI), "-singlefile", os.path.join(work, "print", NAME + ".pdf"),
                    image], check=True)
    width, height, pixels = read_pgm(image + ".pgm")
    scale = DPI / 72.0
    # Ink may stand on and in the shapes (a pixel's slack round their edges)
    # and on the caption's line; anywhere else it is a label that left.
    allowed = [box for _, box in shapes] + [caption_band]
    strays = []
    for row in range(height):
        for col in range(width):
            if pixels[row * width + col] >= INK:
                continue
            x, y = col / scale, row / scale
            if not any(inside((x, y, 1 / scale, 1 / scale), box, 1.5) for box in allowed):
                strays.append((round(x), round(y)))
    failures = []
    if strays:
        failures.append("docx print: %d pixels of ink outside the shapes, from %r" % (len(strays), strays[:5]))
    # And every shape's label is printed inside it.
    for words, (x, y, w, h) in shapes:
        ink = sum(1 for row in range(int((y + 3) * scale), int((y + h - 3) * scale))
                  for col in range(int((x + 3) * scale), int((x + w - 3) * scale)) if pixels[row * width + col] < INK)
        if ink == 0:
            failures.append("docx print: no ink inside the shape of %r" % words)
    return failures


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    shapes, caption, caption_band = fixture(fixtures)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for kind in ("txt", "docx", "pptx", "key", "pages"):
            subprocess.run([converter, "--type", kind, "--out", work, os.path.join(fixtures, "diagram", NAME + ".pdf")],
                           check=True, stdout=subprocess.DEVNULL)
        failures += check_docx(work, shapes, caption) + check_pptx(work, shapes) + check_iwork(work, shapes)
        failures += check_txt(work, shapes, caption)
        failures += check_print(work, shapes, caption_band)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

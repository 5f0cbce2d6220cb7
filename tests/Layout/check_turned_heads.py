#!/usr/bin/env python3
"""A printed results sheet whose column heads are turned to read bottom to
top (tests/fixtures/turned/turned-heads.pdf, typeset by LibreOffice Calc):
in Word and PowerPoint each head's box stands within its own column and
ends above the first data row, as on the page, and LibreOffice's print of
the Word document sets each head's words there too.

Run: check_turned_heads.py CONVERTER FIXTURES  (FIXTURES: tests/fixtures/turned)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OFFICE = os.path.join(HERE, "..", "Support", "office.py")
NAME = "turned-heads"
EMU_PER_POINT = 12700
# Room for rounding of written points and of the print's glyph boxes.
TOLERANCE = 0.5


def turned_heads(layout):
    return [c for c in layout["columns"] if c["head"] != "Polling station"]


def stands(kind, column, left, right, bottom, first_row_top):
    failures = []
    if left < column["left"] - TOLERANCE or right > column["right"] + TOLERANCE:
        failures.append("%s: %r spans x %.1f..%.1f outside its column %.1f..%.1f"
                        % (kind, column["head"], left, right, column["left"], column["right"]))
    if bottom > first_row_top + TOLERANCE:
        failures.append("%s: %r ends at y %.1f, in the first data row (from %.1f)"
                        % (kind, column["head"], bottom, first_row_top))
    return failures


def box_text(xml, pattern):
    return " ".join("".join(re.findall(pattern, xml)).split())


def check_docx(work, layout):
    with zipfile.ZipFile(os.path.join(work, NAME + ".docx")) as z:
        document = z.read("word/document.xml").decode("utf-8")
    boxes = {}
    for m in re.finditer(r'<v:shape style="([^"]*)"[^>]*>\s*<v:textbox[^>]*>(.*?)</v:textbox>', document, re.S):
        style = dict(p.split(":", 1) for p in m.group(1).split(";") if ":" in p)
        boxes[box_text(m.group(2), r"<w:t[^>]*>([^<]*)</w:t>")] = [
            float(style[k].rstrip("pt")) for k in ("margin-left", "margin-top", "width", "height")]
    failures = []
    for column in turned_heads(layout):
        if column["head"] not in boxes:
            failures.append("docx: no text box of %r (boxes %r)" % (column["head"], sorted(boxes)))
            continue
        x, y, w, h = boxes[column["head"]]
        failures += stands("docx box", column, x, x + w, y + h, layout["first_row_top"])
    return failures


def check_pptx(work, layout):
    with zipfile.ZipFile(os.path.join(work, NAME + ".pptx")) as z:
        slide = z.read("ppt/slides/slide1.xml").decode("utf-8")
    boxes = {}
    for m in re.finditer(r"<p:sp>(.*?)</p:sp>", slide, re.S):
        xfrm = re.search(r'<a:xfrm([^>]*)>\s*<a:off x="(-?\d+)" y="(-?\d+)"/>\s*<a:ext cx="(\d+)" cy="(\d+)"',
                         m.group(1))
        if not xfrm:
            continue
        rot = re.search(r'rot="(-?\d+)"', xfrm.group(1))
        x, y, cx, cy = (int(v) / EMU_PER_POINT for v in xfrm.groups()[1:])
        # The box turns about its centre: a quarter turn swaps its extents.
        quarter = rot and round(int(rot.group(1)) / 5400000) % 2 == 1
        if quarter:
            mx, my = x + cx / 2, y + cy / 2
            x, y, cx, cy = mx - cy / 2, my - cx / 2, cy, cx
        boxes[box_text(m.group(1), r"<a:t>([^<]*)</a:t>")] = (x, y, cx, cy)
    failures = []
    for column in turned_heads(layout):
        if column["head"] not in boxes:
            failures.append("pptx: no shape of %r (shapes %r)" % (column["head"], sorted(boxes)))
            continue
        x, y, w, h = boxes[column["head"]]
        failures += stands("pptx box", column, x, x + w, y + h, layout["first_row_top"])
    return failures


def check_print(work, layout):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return []
    subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir",
                    os.path.join(work, "print"), "--work", os.path.join(work, "office"),
                    os.path.join(work, NAME + ".docx")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    printed = subprocess.run(["pdftotext", "-bbox", os.path.join(work, "print", NAME + ".pdf"), "-"], check=True,
                             capture_output=True, text=True).stdout
    words = [(w, float(a), float(b), float(c), float(d)) for a, b, c, d, w in re.findall(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', printed)]
    failures = []
    for column in turned_heads(layout):
        for word in column["head"].split():
            found = [w for w in words if w[0] == word]
            if not found:
                failures.append("docx print: no word %r" % word)
                continue
            _, x0, _, x1, y1 = found[0]
            failures += stands("docx print of %r" % word, column, x0, x1, y1, layout["first_row_top"])
    return failures


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    with open(os.path.join(fixtures, NAME + ".positions.json"), encoding="utf-8") as f:
        layout = json.load(f)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for kind in ("docx", "pptx"):
            subprocess.run([converter, "--type", kind, "--out", work, os.path.join(fixtures, NAME + ".pdf")],
                           check=True, stdout=subprocess.DEVNULL)
        failures += check_docx(work, layout) + check_pptx(work, layout) + check_print(work, layout)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

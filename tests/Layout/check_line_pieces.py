#!/usr/bin/env python3
"""Words drawn one text object each, out of reading order and each with its
own matrix (tests/fixtures/layout word-objects: a slide's title "Big Text"
over the subtitle "Two words", three pages of three placements), keep their
lines in every writer: plain text has the title and the subtitle each on a
line of its own; Word, PowerPoint, Keynote, Pages and Numbers each have one
paragraph per line with every word and the space between; PowerPoint's box
of the title is as wide as its words in the face it names, and so is Word's
paragraph; and LibreOffice prints the Word file with "Big Text" on one line
on each page. And a line of small print drawn as one text object in a ruled
cell that spans columns the row below divides (small-print) stays whole and
in its order in plain text, Word, PowerPoint and the iWork types, and in
LibreOffice's print of the Word file.

Usage: check_line_pieces.py CONVERTER FIXTURES_DIR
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
NAME = "word-objects"
PAGES = 3
LINES = ["Big Text", "Two words"]
# Helvetica's (and Arial's) advances per 1000 of the size, and the title's size.
WIDTHS = {" ": 278, "B": 667, "T": 611, "e": 556, "g": 556, "i": 222, "t": 278, "x": 500}
TITLE_SIZE = 96
EMU_PER_POINT = 12700
TWIPS_PER_POINT = 20
SMALL_PRINT = "small-print"
# The lines of small-print's cell, each whole in a paragraph of the cell.
SMALL_LINES = [
    "Payment is passed to the payee only in this country under the",
    "general terms of domestic payment and only by the account number the payer gave.",
    "The bank keeps the right to refuse a payment that lacks a reference.",
    "Payments are made on the next working day after the due date.",
]


def paragraphs(xml, paragraph, text):
    """The non-empty texts of the paragraphs of xml."""
    found = []
    for p in re.findall(paragraph, xml, re.S):
        t = "".join(re.findall(text, p)).strip()
        if t:
            found.append(t)
    return found


def check_txt(work):
    with open(os.path.join(work, NAME + ".txt"), encoding="utf-8-sig", newline="") as f:
        lines = [line.strip() for line in f.read().split("\r\n") if line.strip()]
    return [] if lines == LINES * PAGES else ["txt: lines %r, not %r" % (lines, LINES * PAGES)]


def check_docx(work):
    with zipfile.ZipFile(os.path.join(work, NAME + ".docx")) as z:
        xml = z.read("word/document.xml").decode("utf-8")
    found = paragraphs(xml, r"<w:p>.*?</w:p>", r"<w:t[^>]*>([^<]*)</w:t>")
    failures = [] if found == LINES * PAGES else ["docx: paragraphs %r" % found]
    return failures + check_docx_room(xml)


def twips(xml, attribute):
    found = re.search(r'\b%s="(-?\d+)"' % attribute, xml)
    return int(found.group(1)) if found else 0


def check_docx_room(xml):
    """The title's paragraph (in a frame, or in the page's text column) is
    as wide as its words."""
    title = sum(WIDTHS[c] for c in LINES[0]) * TITLE_SIZE / 1000.0
    size = re.search(r"<w:pgSz[^>]*/>", xml)
    margins = re.search(r"<w:pgMar[^>]*/>", xml)
    column = twips(size.group(0), "w:w") - twips(margins.group(0), "w:left") - twips(margins.group(0), "w:right")
    failures = []
    for p in re.findall(r"<w:p>.*?</w:p>", xml, re.S):
        if "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", p)).strip() != LINES[0]:
            continue
        frame = re.search(r"<w:framePr[^>]*/>", p)
        indent = re.search(r"<w:ind[^>]*/>", p)
        room = twips(frame.group(0), "w:w") if frame else column
        if indent:
            room -= twips(indent.group(0), "w:left") + twips(indent.group(0), "w:right")
        if room / TWIPS_PER_POINT < title - 0.5:
            failures.append("docx: the title's paragraph has %.1f points for its %.1f"
                            % (room / TWIPS_PER_POINT, title))
    return failures


def check_pptx(work):
    failures = []
    title = sum(WIDTHS[c] for c in LINES[0]) * TITLE_SIZE / 1000.0
    with zipfile.ZipFile(os.path.join(work, NAME + ".pptx")) as z:
        for k in range(1, PAGES + 1):
            xml = z.read("ppt/slides/slide%d.xml" % k).decode("utf-8")
            found = paragraphs(xml, r"<a:p>.*?</a:p>", r"<a:t>([^<]*)</a:t>")
            if found != LINES:
                failures.append("pptx slide %d: paragraphs %r" % (k, found))
            for shape in re.findall(r"<p:sp>.*?</p:sp>", xml, re.S):
                if LINES[0] not in paragraphs(shape, r"<a:p>.*?</a:p>", r"<a:t>([^<]*)</a:t>"):
                    continue
                cx = re.search(r'<a:ext cx="(\d+)"', shape)
                if cx is None or int(cx.group(1)) / EMU_PER_POINT < title - 0.5:
                    failures.append("pptx slide %d: the title's box is narrower than its %.1f points" % (k, title))
    return failures


# The part of each iWork package that holds its text.
IWORK_PARTS = {"key": "index.apxl", "pages": "index.xml", "numbers": "index.xml"}


def check_iwork(work):
    """Keynote, Pages and Numbers: one paragraph per line of the slide (the
    template's own sample paragraphs of Pages aside)."""
    failures = []
    words = set(" ".join(LINES).split())
    for kind, part in IWORK_PARTS.items():
        with zipfile.ZipFile(os.path.join(work, NAME + "." + kind)) as z:
            xml = z.read(part).decode("utf-8")
        found = [p for p in paragraphs(xml, r"<sf:p[ >].*?</sf:p>", r">([^<]*)<") if set(p.split()) <= words]
        if found != LINES * PAGES:
            failures.append("%s: paragraphs %r" % (kind, found))
    return failures


def printed_lines(work, name):
    printed = os.path.join(work, "print", name + ".pdf")
    text = subprocess.run(["pdftotext", "-layout", printed, "-"], check=True, capture_output=True,
                          text=True).stdout
    return [" ".join(line.split()) for line in text.splitlines() if line.strip()]


def check_print(work):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return []
    subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir",
                    os.path.join(work, "print"), "--work", os.path.join(work, "office"),
                    os.path.join(work, NAME + ".docx"), os.path.join(work, SMALL_PRINT + ".docx")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    failures = []
    lines = printed_lines(work, NAME)
    if lines != LINES * PAGES:
        failures.append("docx print: lines %r" % lines)
    # Each line of the small print on a printed line (beside the labels of
    # the cell on its left), in order.
    lines = printed_lines(work, SMALL_PRINT)
    at = [next((k for k, printed in enumerate(lines) if line in printed), -1) for line in SMALL_LINES]
    if -1 in at or at != sorted(at):
        failures.append("docx print of the small print: lines %r" % lines)
    return failures


def check_small_print(work):
    """Every line of the cell stands whole, in order, in the plain text and
    in the paragraphs of each package."""
    failures = []
    with open(os.path.join(work, SMALL_PRINT + ".txt"), encoding="utf-8-sig") as f:
        text = " ".join(f.read().split())
    at = [text.find(line) for line in SMALL_LINES]
    if -1 in at or at != sorted(at):
        failures.append("txt small print: %r" % text)
    parts = {"docx": ("word/document.xml", r"<w:p>.*?</w:p>", r"<w:t[^>]*>([^<]*)</w:t>"),
             "pptx": ("ppt/slides/slide1.xml", r"<a:p>.*?</a:p>", r"<a:t>([^<]*)</a:t>"),
             "key": ("index.apxl", r"<sf:p[ >].*?</sf:p>", r">([^<]*)<"),
             "pages": ("index.xml", r"<sf:p[ >].*?</sf:p>", r">([^<]*)<"),
             "numbers": ("index.xml", r"<sf:p[ >].*?</sf:p>", r">([^<]*)<")}
    for kind, (part, paragraph, text) in parts.items():
        with zipfile.ZipFile(os.path.join(work, SMALL_PRINT + "." + kind)) as z:
            found = paragraphs(z.read(part).decode("utf-8"), paragraph, text)
        body = "\n".join(found)
        at = [body.find(line) for line in SMALL_LINES]
        if -1 in at or at != sorted(at):
            failures.append("%s small print: paragraphs %r" % (kind, found))
    return failures


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for kind in ("txt", "docx", "pptx", "key", "pages", "numbers"):
            subprocess.run([converter, "--type", kind, "--out", work, os.path.join(fixtures, NAME + ".pdf")],
                           check=True, stdout=subprocess.DEVNULL)
        for kind in ("txt", "docx", "pptx", "key", "pages", "numbers"):
            subprocess.run([converter, "--type", kind, "--out", work, os.path.join(fixtures, SMALL_PRINT + ".pdf")],
                           check=True, stdout=subprocess.DEVNULL)
        failures += check_txt(work) + check_docx(work) + check_pptx(work) + check_iwork(work) + check_print(work)
        failures += check_small_print(work)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Right-to-left lines read as they are read, not as they are placed: the
Hebrew, Arabic and mixed fixtures (tests/fixtures/rtl), each a line placed
left to right on the page, and LibreOffice's Hebrew paragraphs (with a
number, drawn apart from the rest of its line, on the last line or the
first, and without; each one paragraph in Word), its Arabic heading that
ends in a Latin phrase in brackets above a Hebrew and an English
paragraph, and its two list items indented from the right, come out in
reading order, word after word, in plain text, Word, RTF, PowerPoint,
Pages, Keynote and CSV, Arabic presentation forms as their letters; and
each writer marks the direction: w:bidi on the paragraphs that read right
to left (the heading's too, none on the English one) and w:rtl on their
right-to-left runs (none on a number or a Latin word), \\rtlpar and
\\rtlch, DrawingML's rtl="1", the Pages and Keynote paragraphs' writing
direction. The list items' indents stand on the right in Word (w:left,
the side a right-to-left paragraph starts from), the number hanging.
LibreOffice's print of the Word files reads as pdftotext reads the
fixtures, and ends each line where the PDF does.

Usage: check_rtl.py CONVERTER FIXTURES_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Support"))
from document_words import csv_texts, iwork_words, paragraphs, pptx_words  # noqa: E402

OFFICE = os.path.join(HERE, "..", "Support", "office.py")
NAMES = ("hebrew", "arabic", "mixed", "paragraph", "paragraph-words", "number-first", "heading", "list")
# The typeset fixtures whose paragraphs are each one paragraph in Word.
TYPESET = ("paragraph", "paragraph-words", "number-first", "heading", "list")
# The list items' indent from the right margin and their numbers' hang, in
# twips, as the fixture script sets them (0.75 and 0.25 inch), and how far
# (twips) a measured indent may stand from them: a glyph's side bearing.
ITEM_INDENT, ITEM_HANG, INDENT_TOLERANCE = 1080 + 1440, 360, 60
# The direction marks pdftotext puts around the runs it reads.
MARKS = dict.fromkeys(map(ord, "\u200e\u200f\u202a\u202b\u202c\u202d\u202e"))
# How far (points) a printed line may end from where the PDF ends it: the
# office sets the words in a font of its own.
END_TOLERANCE = 6


def convert(converter, pdf, kind, out):
    subprocess.run([converter, "--type", kind, "--out", out, pdf], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + ("" if kind == "csv" else "." + kind))
    return path


def plain(text):
    """Text as read: presentation forms as their letters, direction marks
    and runs of blanks gone."""
    text = unicodedata.normalize("NFKC", text.translate(MARKS))
    return " ".join(text.split())


def pdf_lines(pdf):
    text = subprocess.run(["pdftotext", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return [plain(line) for line in text.splitlines() if line.strip()]


def right_end(pdf):
    boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return max(float(x) for x in re.findall(r'<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)"', boxes))


def letters(lines):
    """The letters and digits of lines, in order."""
    return "".join(c for c in "".join(lines) if unicodedata.category(c)[0] in "LNM")


def words(lines):
    """The words of lines, in order, wherever the lines break."""
    return " ".join(lines).split()


def docx_failures(name, path):
    failures = []
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8")
    pieces = [p for p in re.findall(r"<w:p>.*?</w:p>", xml, re.S) if "<w:t>" in p]
    if not pieces:
        return ["docx %s: no paragraph with text" % name]
    # Each paragraph of the typeset fixtures is one paragraph, the line
    # that holds a number drawn apart too.
    if name in TYPESET:
        if len(pieces) != len(LINES[name]):
            failures.append("docx %s: %d paragraphs, the PDF has %d" % (name, len(pieces), len(LINES[name])))
    for piece in pieces:
        text = "".join(re.findall(r"<w:t>([^<]*)</w:t>", piece))
        first = next((c for c in text if unicodedata.bidirectional(c) in ("L", "R", "AL")), "")
        rtl = unicodedata.bidirectional(first) in ("R", "AL") if first else False
        if rtl != ("<w:bidi/>" in piece):
            failures.append("docx %s: paragraph %r %s w:bidi" % (name, text[:40], "without" if rtl else "with"))
    if name == "list":
        for piece in pieces:
            ind = re.search(r'<w:ind w:left="(-?\d+)" w:right="(-?\d+)" w:firstLine="(-?\d+)"', piece)
            if not ind or abs(int(ind.group(1)) - ITEM_INDENT) > INDENT_TOLERANCE or \
                    abs(int(ind.group(3)) + ITEM_HANG) > INDENT_TOLERANCE:
                failures.append("docx list: %s, expected w:left=%d and w:firstLine=%d" %
                                (ind.group(0) if ind else "no w:ind", ITEM_INDENT, -ITEM_HANG))
    for run in re.findall(r"<w:r>.*?</w:r>", "".join(pieces), re.S):
        text = "".join(re.findall(r"<w:t>([^<]*)</w:t>", run))
        rtl = any(unicodedata.bidirectional(c) in ("R", "AL") for c in text)
        # A run of brackets or stops alone takes the direction it is read in.
        if not any(unicodedata.category(c)[0] in "LN" for c in text):
            continue
        if rtl != ("<w:rtl />" in run):
            failures.append("docx %s: run %r %s w:rtl" % (name, text, "without" if rtl else "with"))
    return failures


LINES = {}


def main():
    converter, fixtures = sys.argv[1:3]
    sys.path.insert(0, os.path.join(fixtures, "rtl"))
    from make_fixtures import LINES as lines  # noqa: E402
    LINES.update(lines)
    failures = []
    with tempfile.TemporaryDirectory() as out:
        docx = []
        for name in NAMES:
            pdf = os.path.join(fixtures, "rtl", name + ".pdf")
            expected = LINES[name]
            # pdftotext moves a blank into the run of a number or a Latin
            # word it marks, and the brackets and stops beside it; the
            # letters and digits it reads are the script's.
            if letters(pdf_lines(pdf)) != letters(expected):
                failures.append("pdftotext reads %s as %r, the script wrote %r" % (name, pdf_lines(pdf), expected))
            with open(convert(converter, pdf, "txt", out), encoding="utf-8-sig") as f:
                got = [line.strip() for line in f.read().splitlines() if line.strip()]
            if words(got) != words(expected):
                failures.append("txt %s: %r, expected %r" % (name, got, expected))
            for kind in ("docx", "rtf", "pages"):
                got = paragraphs(kind, convert(converter, pdf, kind, out))
                if words(got) != words(expected):
                    failures.append("%s %s: %r, expected %r" % (kind, name, got, expected))
            docx.append(os.path.join(out, name + ".docx"))
            failures += docx_failures(name, docx[-1])
            with open(os.path.join(out, name + ".rtf"), encoding="latin-1") as f:
                rtf = f.read()
            if "\\rtlpar" not in rtf or "\\rtlch" not in rtf:
                failures.append("rtf %s: no \\rtlpar or \\rtlch" % name)
            with zipfile.ZipFile(os.path.join(out, name + ".pages")) as z:
                if '<sf:writingDirection><sf:number sfa:number="1"' not in z.read("index.xml").decode("utf-8"):
                    failures.append("pages %s: no right-to-left writing direction" % name)
            pptx = convert(converter, pdf, "pptx", out)
            if pptx_words(pptx) != words(expected):
                failures.append("pptx %s: %r, expected %r" % (name, pptx_words(pptx), words(expected)))
            with zipfile.ZipFile(pptx) as z:
                if 'rtl="1"' not in z.read("ppt/slides/slide1.xml").decode("utf-8"):
                    failures.append("pptx %s: no rtl=\"1\" on the paragraph" % name)
            key = convert(converter, pdf, "key", out)
            if iwork_words(key, "index.apxl") != words(expected):
                failures.append("key %s: %r, expected %r" % (name, iwork_words(key, "index.apxl"), words(expected)))
            with zipfile.ZipFile(key) as z:
                if '<sf:writingDirection><sf:number sfa:number="1"' not in z.read("index.apxl").decode("utf-8"):
                    failures.append("key %s: no right-to-left writing direction" % name)
            cells = [plain(t) for t in csv_texts(convert(converter, pdf, "csv", out)) if t.strip()]
            if words(cells) != words(expected):
                failures.append("csv %s: %r, expected %r" % (name, cells, expected))

        if shutil.which("soffice") or shutil.which("libreoffice"):
            printed = os.path.join(out, "print")
            subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir", printed,
                            "--work", os.path.join(out, "office")] + docx,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            for name in NAMES:
                pdf = os.path.join(fixtures, "rtl", name + ".pdf")
                copy = os.path.join(printed, name + ".pdf")
                if not os.path.exists(copy):
                    failures.append("LibreOffice printed no %s" % name)
                    continue
                if "".join(pdf_lines(copy)).replace(" ", "") != "".join(pdf_lines(pdf)).replace(" ", ""):
                    failures.append("print of %s reads %r, the PDF %r" % (name, pdf_lines(copy), pdf_lines(pdf)))
                if abs(right_end(copy) - right_end(pdf)) > END_TOLERANCE:
                    failures.append("print of %s ends its line at %.1f, the PDF at %.1f"
                                    % (name, right_end(copy), right_end(pdf)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

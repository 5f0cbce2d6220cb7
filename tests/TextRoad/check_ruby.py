#!/usr/bin/env python3
"""Ruby reads as the page sets it: each reading belongs to its base
characters. Word writes it as w:ruby on them (w:rt the reading, w:rubyBase
the base, at the sizes the page sets them), and the base text of every line
or paragraph stays whole, with no reading inside it; a vertical line is one
vertical text box, in reading order. Plain text and the workbook of lines
write each reading after its base, in full-width parentheses. The expected
lines are the fixture script's own (tests/fixtures/ruby).

Usage: check_ruby.py CONVERTER DUMP FIXTURES_DIR vertical|horizontal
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
sys.path.insert(0, os.path.join(HERE, "..", "Support"))
from document_words import xlsx_texts  # noqa: E402

OFFICE = os.path.join(HERE, "..", "Support", "office.py")

# Base and reading sizes of the fixtures, in half-points.
SIZES = {"vertical": ("24", "12"), "horizontal": ("24", "12")}


def convert(converter, pdf, kind, out, *options):
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    subprocess.run([converter, "--type", kind, "--out", out, *options, pdf], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + "." + kind)


def texts(xml):
    return "".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", xml))


def base_text(xml):
    """The text of a piece of document.xml without its readings."""
    return re.sub(r"\s", "", texts(re.sub(r"<w:rt>.*?</w:rt>", "", xml, flags=re.S)))


def rubies(xml):
    return [(base_text(base), texts(rt), hps, hpsBase)
            for hps, hpsBase, rt, base in re.findall(
                r'<w:ruby>.*?<w:hps w:val="(\d+)"/>.*?<w:hpsBaseText w:val="(\d+)"/>.*?<w:rt>(.*?)</w:rt>'
                r'.*?<w:rubyBase>(.*?)</w:rubyBase>', xml, re.S)]


def printed_glyphs(dump, docx):
    """The text spans of LibreOffice's print of a Word file, as (text, size,
    x0, y0, x1, y1) read by the capture dump, and its page count; None
    without an office."""
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return None
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf",
                        "--outdir", work, "--work", os.path.join(work, "office"), docx],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        printed = os.path.join(work, os.path.splitext(os.path.basename(docx))[0] + ".pdf")
        captured = subprocess.run([dump, printed, "--page", "1", "--capture"], check=True, capture_output=True,
                                  text=True).stdout
        pages = subprocess.run(["pdfinfo", printed], check=True, capture_output=True, text=True).stdout
    spans = [(t, float(size), *map(float, box.split(","))) for t, size, box in re.findall(
        r'span seq=\d+ "([^"]*)" .*? size=([\d.]+) .*? bbox=([-\d.,]+)', captured)]
    return spans, int(re.search(r"Pages:\s+(\d+)", pages).group(1))


def print_failures(name, spans, pages, expected):
    """The print's faults: readings are the spans under three quarters of the
    largest size."""
    failures = []
    if pages != 1:
        failures.append("the print has %d pages, the PDF 1" % pages)
    largest = max(span[1] for span in spans)
    small = [span for span in spans if span[1] < 0.75 * largest]
    large = [span for span in spans if span[1] >= 0.75 * largest]
    readings = "".join(reading for line in expected for _, reading in line if reading)
    if sorted("".join(span[0] for span in small)) != sorted(readings):
        failures.append("printed small text %r, expected the readings %r" % ("".join(s[0] for s in small), readings))
    for text, _, x0, y0, x1, y1 in small:
        if name == "vertical":
            # Right of a base glyph it stands level with, within a base
            # character: the office centres a reading longer than its base.
            ok = any(min(y1, b[5]) + b[1] > max(y0, b[3]) and (b[2] + b[4]) / 2 < x0 < b[4] + 0.5 * b[1] for b in large)
        else:
            # Over a base glyph, just above it.
            ok = any(min(x1, b[4]) > max(x0, b[2]) and -0.5 * b[1] <= b[3] - y1 <= 0.5 * b[1] for b in large)
        if not ok:
            failures.append("printed reading %r at %r stands beside no base text" % (text, (x0, y0, x1, y1)))
    return failures


def plain(line):
    return "".join(base + ("\uff08%s\uff09" % reading if reading else "") for base, reading in line)


def main():
    converter, dump, fixtures, name = sys.argv[1:5]
    pdf = os.path.join(fixtures, "ruby", name + ".pdf")
    with open(os.path.join(fixtures, "ruby", name + ".json"), encoding="utf-8") as f:
        expected = json.load(f)
    base_size, reading_size = SIZES[name]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        with zipfile.ZipFile(convert(converter, pdf, "docx", out)) as z:
            document = z.read("word/document.xml").decode("utf-8")
        if name == "vertical":
            pieces = re.findall(r'<v:textbox[^>]*style="layout-flow:vertical"[^>]*>(.*?)</v:textbox>',
                                document, re.S)
        else:
            pieces = [p for p in re.findall(r"<w:p[ >].*?</w:p>", document, re.S) if base_text(p)]
        got = [base_text(p) for p in pieces]
        want = ["".join(base for base, _ in line) for line in expected]
        if got != want:
            failures.append("docx %s base texts %r, expected %r" % (name, got, want))
        else:
            for piece, line in zip(pieces, expected):
                pairs = [(base, reading, reading_size, base_size) for base, reading in line if reading]
                if rubies(piece) != pairs:
                    failures.append("docx ruby %r, expected %r" % (rubies(piece), pairs))

        printed = printed_glyphs(dump, os.path.join(out, name + ".docx"))
        if printed:
            failures += print_failures(name, printed[0], printed[1], expected)

        with open(convert(converter, pdf, "txt", out), encoding="utf-8-sig") as f:
            text = f.read()
        lines = [re.sub(r"\s", "", line) for line in text.splitlines() if line.strip()]
        if name == "vertical":
            if lines != [plain(line) for line in expected]:
                failures.append("txt lines %r, expected %r" % (lines, [plain(line) for line in expected]))
        elif "".join(lines) != "".join(plain(line) for line in expected):
            failures.append("txt %r, expected %r" % (lines, [plain(line) for line in expected]))

        cells = "".join(re.sub(r"\s", "", t) for t in xlsx_texts(
            convert(converter, pdf, "xlsx", out, "--detect-method", "1")))
        if cells != "".join(plain(line) for line in expected):
            failures.append("xlsx %r, expected %r" % (cells, "".join(plain(line) for line in expected)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

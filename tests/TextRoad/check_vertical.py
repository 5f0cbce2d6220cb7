#!/usr/bin/env python3
"""Vertical writing reads as the page sets it: each vertical line is one
line of the plain text and one cell of the workbook, whole, in the order a
reader takes them: top to bottom down a line, the lines of a column right
to left, the upper column before the lower. The workbook of lines
(--detect-method 1) gives a row to each line in that order; the grid of the
default method puts each line's cell where it stands, a column's lines in
one row, the first read on the right. Word gets each line as a text box
of vertical writing, in the same order. The expected lines are the fixture
script's own.

Usage: check_vertical.py CONVERTER FIXTURES_DIR
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Support"))
sys.path.insert(0, os.path.join(HERE, "..", "fixtures", "text"))
from document_words import xlsx_texts  # noqa: E402
from make_fixtures import VERTICAL  # noqa: E402

EXPECTED = [line for column in VERTICAL for line in column]


def convert(converter, pdf, kind, out, *options):
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    subprocess.run([converter, "--type", kind, "--out", out, *options, pdf], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(out, "vertical." + kind)


def grid_reading(path):
    """The cell texts of the first sheet, rows top to bottom, each row's
    cells right to left."""
    texts = xlsx_texts(path)
    with zipfile.ZipFile(path) as z:
        refs = [c.get("r") for c in ET.fromstring(z.read("xl/worksheets/sheet1.xml")).iter(
            "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}c")]
    cells = []
    for ref, text in zip(refs, texts):
        letters, row = re.match(r"([A-Z]+)(\d+)", ref).groups()
        column = 0
        for letter in letters:
            column = column * 26 + ord(letter) - 64
        if text.strip():
            cells.append((int(row), -column, text.strip()))
    return [text for _, _, text in sorted(cells)]


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    pdf = os.path.join(fixtures, "text", "vertical.pdf")
    failures = []
    with tempfile.TemporaryDirectory() as out:
        with open(convert(converter, pdf, "txt", out), encoding="utf-8-sig") as f:
            lines = [line.strip() for line in f.read().splitlines() if line.strip()]
        if lines != EXPECTED:
            failures.append("txt lines %r, expected %r" % (lines, EXPECTED))
        rows = [text.strip() for text in xlsx_texts(convert(converter, pdf, "xlsx", out, "--detect-method", "1"))
                if text.strip()]
        if rows != EXPECTED:
            failures.append("xlsx rows %r, expected %r" % (rows, EXPECTED))
        grid = grid_reading(convert(converter, pdf, "xlsx", out))
        if grid != EXPECTED:
            failures.append("xlsx grid %r, expected %r" % (grid, EXPECTED))
        with zipfile.ZipFile(convert(converter, pdf, "docx", out)) as z:
            document = z.read("word/document.xml").decode("utf-8")
        boxes = re.findall(r'<v:textbox[^>]*style="layout-flow:vertical"[^>]*>(.*?)</v:textbox>', document, re.S)
        texts = ["".join(re.findall(r"<w:t[^>]*>([^<]*)</w:t>", box)).strip() for box in boxes]
        if texts != EXPECTED:
            failures.append("docx vertical boxes %r, expected %r" % (texts, EXPECTED))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

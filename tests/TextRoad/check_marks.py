#!/usr/bin/env python3
"""Combining marks stay with their letters: the Writer table of script
samples (tests/fixtures/marks/samples.pdf), whose Arabic vowel signs,
Hebrew points, Latin accents and marks on dotted circles have no advance
and are drawn left of their origin or before their letter, comes out with
every mark in the word of its letter and in the table cell of that word.
In Word the table's cells hold the samples as the document does, no body
paragraph but the heading stands before the table, and no line is given an
exact height beyond its type; the plain text reads each sample with its
marks after their letters; each spreadsheet cell holds its sample's words;
and LibreOffice's print of the Word document keeps the PDF's page count.

Usage: check_marks.py CONVERTER FIXTURES_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Support"))
from document_words import xlsx_texts  # noqa: E402

OFFICE = os.path.join(HERE, "..", "Support", "office.py")
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
NAME = "samples"
HEADING = "Samples of combining marks"
# The samples are set at 16 pt: an exact line three times that tall holds
# something that is not its line's type.
LONGEST_LINE_TWIPS = 3 * 16 * 20


def convert(converter, pdf, kind, out):
    subprocess.run([converter, "--type", kind, "--out", out, pdf], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def same(text):
    """Text as compared: marks on one letter in their canonical order (the
    page draws a letter's marks in an order of its own)."""
    return unicodedata.normalize("NFD", text)


def text_of(element):
    return same("".join(t.text or "" for t in element.iter(W + "t")))


def check_docx(path, rows):
    failures = []
    with zipfile.ZipFile(path) as z:
        document = z.read("word/document.xml").decode("utf-8")
    body = ET.fromstring(document).find(W + "body")
    before, table = [], None
    for element in body:
        if element.tag == W + "tbl":
            table = element
            break
        if element.tag == W + "p" and text_of(element).strip():
            before.append(text_of(element))
    if before != [HEADING]:
        failures.append("docx: body paragraphs before the table %r, not only the heading" % before)
    if table is None:
        return failures + ["docx: no table"]
    cells = [[text_of(tc) for tc in tr.findall(W + "tc")] for tr in table.findall(W + "tr")]
    if cells != rows:
        failures.append("docx: the table's cells are %r, not %r" % (cells, rows))
    for line in re.findall(r'w:line="(\d+)" w:lineRule="exact"', document):
        if int(line) > LONGEST_LINE_TWIPS:
            failures.append("docx: an exact line of %s twips" % line)
    return failures


def check_txt(path, rows):
    with open(path, encoding="utf-8-sig") as f:
        text = same(" ".join(f.read().split()))
    return ["txt: no %r in %r" % (sample, text) for _, sample in rows if sample not in text]


def check_xlsx(path, rows):
    # A cell's words, each with its marks; a right-to-left cell's words
    # may stand in the order they are placed.
    cells = [sorted(same(t).split()) for t in xlsx_texts(path)]
    return ["xlsx: no cell of the words %r (cells %r)" % (sample, xlsx_texts(path))
            for _, sample in rows if sorted(sample.split()) not in cells]


def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def check_print(work, docx, pdf):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return []
    subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir",
                    os.path.join(work, "print"), "--work", os.path.join(work, "office"), docx],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    printed, pages = page_count(os.path.join(work, "print", NAME + ".pdf")), page_count(pdf)
    return [] if printed == pages else ["docx print: %d pages, the PDF %d" % (printed, pages)]


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    pdf = os.path.join(fixtures, "marks", NAME + ".pdf")
    with open(os.path.join(fixtures, "marks", NAME + ".cells.txt"), encoding="utf-8") as f:
        rows = [same(line.rstrip("\n")).split("\t") for line in f if line.strip()]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for kind in ("docx", "txt", "xlsx"):
            convert(converter, pdf, kind, work)
        failures += check_docx(os.path.join(work, NAME + ".docx"), rows)
        failures += check_txt(os.path.join(work, NAME + ".txt"), rows)
        failures += check_xlsx(os.path.join(work, NAME + ".xlsx"), rows)
        failures += check_print(work, os.path.join(work, NAME + ".docx"), pdf)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

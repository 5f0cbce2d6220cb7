#!/usr/bin/env python3
"""A page that goes from one column to two keeps its margins: in the Word
file every section of the page has the same w:pgMar, the page's margins
(neither 0), as every RTF section has the same \\marglsxn and \\margrsxn;
and LibreOffice's print of each sets every line where the PDF sets it
(the first word of each of its lines, its left edge within 2 points; the
gaps of a justified line are LibreOffice's own). The fixtures are tests/fixtures/justify heading2-10 (a paragraph
runs on from the first column into the second) and heading2b-10 (the second
column opens with a paragraph).

Usage: check_column_margins.py CONVERTER FIXTURES_DIR NAME...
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
# How far a printed word may stand from the PDF's, in points.
TOLERANCE = 2.0
# The page's margins, 72 pt, in twips, give or take the text's side bearings
# and a last line short of the measure.
MARGIN = (1300, 1500)


def words(pdf):
    """(text, x0, y0) of every word of page 1, by pdftotext's boxes."""
    xml = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], check=True,
                         capture_output=True, text=True).stdout
    return [(t, float(x), float(y)) for x, y, t in
            re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', xml)]


def line_starts(found):
    """The first word of each line of found, a line being the words of one
    half of the page at one height."""
    starts = {}
    for t, x, y in found:
        key = (round(y), x >= 306)
        if key not in starts or x < starts[key][1]:
            starts[key] = (t, x)
    return {t: x for t, x in starts.values()}


FILTERS = {"docx": "MS Word 2007 XML", "rtf": "Rich Text Format"}


def section_margins(kind, package):
    """The (left, right) margins of every section, in twips, and whether a
    section sets two columns."""
    if kind == "docx":
        with zipfile.ZipFile(package) as z:
            xml = z.read("word/document.xml").decode("utf-8")
        return set(re.findall(r'<w:pgMar [^>]*w:left="(\d+)" w:right="(\d+)"', xml)), 'w:num="2"' in xml
    with open(package, encoding="latin-1") as f:
        rtf = f.read()
    sections = rtf.split("\\sectd")[1:]
    margins = set()
    for section in sections:
        left = re.search(r"\\marglsxn(\d+)", section)
        right = re.search(r"\\margrsxn(\d+)", section)
        margins.add((left.group(1) if left else "0", right.group(1) if right else "0"))
    return margins, "\\cols2" in rtf


def check(converter, fixtures, name, kind, work):
    failures = []
    pdf = os.path.join(fixtures, name + ".pdf")
    subprocess.run([converter, "--type", kind, "--out", work, pdf], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    package = os.path.join(work, name + "." + kind)
    margins, columns = section_margins(kind, package)
    what = "%s %s" % (name, kind)
    if len(margins) != 1:
        failures.append("%s: sections of %d margins: %s" % (what, len(margins), sorted(margins)))
    for left, right in margins:
        if not (MARGIN[0] <= int(left) <= MARGIN[1] and MARGIN[0] <= int(right) <= MARGIN[1]):
            failures.append("%s: margins left %s right %s, not the page's" % (what, left, right))
    if not columns:
        failures.append("%s: no section of two columns" % what)
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return failures
    subprocess.run([OFFICE, "convert", "--filter", FILTERS[kind], "--format", "pdf", "--outdir", work,
                    "--work", os.path.join(work, "office"), package],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    printed = os.path.join(work, name + ".pdf")
    pages = subprocess.run(["pdfinfo", printed], check=True, capture_output=True, text=True).stdout
    if not re.search(r"Pages:\s+1\n", pages):
        failures.append("%s: the print is not one page" % what)
    source = line_starts(words(pdf))
    printed_at = {t: x for t, x, _ in words(printed)}
    moved = []
    for t, x in sorted(source.items()):
        if t not in printed_at:
            moved.append("%s not printed" % t)
        elif abs(printed_at[t] - x) > TOLERANCE:
            moved.append("%s at %.1f, not %.1f" % (t, printed_at[t], x))
    if moved:
        failures.append("%s: %d lines moved: %s" % (what, len(moved), "; ".join(moved[:8])))
    return failures


def main():
    converter, fixtures, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = []
    for name in names:
        for kind in ("docx", "rtf"):
            with tempfile.TemporaryDirectory() as work:
                failures += check(converter, fixtures, name, kind, work)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Converts a fixture PDF of a table to .docx and checks that every row of
the table's body keeps its cells whole there: the cells of the expected row
(as printed) are the cells of one table row of the document, or the
tab-separated parts of one paragraph, in order.

  check_docx_cells.py CONVERT_TOOL FIXTURE.pdf EXPECTED.positions.json [--header]

The rows checked are the expected rows of two cells or more that hold a
number, or with --header the first row of each grid instead (a header of
one line). Exit 0 when every one is found, 1 otherwise.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def shown(cell):
    if isinstance(cell, dict):
        return cell["shown"]
    if isinstance(cell, float) and cell.is_integer():
        return str(int(cell))
    return str(cell)


def paragraph_text(p):
    return "".join(t.text or "" for t in p.iter(W + "t"))


def document_rows(path):
    """Each table row's cell texts and each paragraph's tab-separated parts."""
    root = ET.fromstring(zipfile.ZipFile(path).read("word/document.xml"))
    rows = []
    for tr in root.iter(W + "tr"):
        rows.append([" ".join(paragraph_text(p).strip() for p in tc.iter(W + "p")).strip()
                     for tc in tr.findall(W + "tc")])
    for p in root.iter(W + "p"):
        # Tabs inside runs of a paragraph: the w:tab elements of its runs, not
        # of its tab stops.
        text = "".join((t.text or "") if t.tag == W + "t" else "\t"
                       for r in p.findall(W + "r") for t in r if t.tag in (W + "t", W + "tab"))
        parts = [part.strip() for part in text.split("\t") if part.strip()]
        if parts:
            rows.append(parts)
    return rows


def main():
    tool, pdf, expected = sys.argv[1:4]
    header = "--header" in sys.argv[4:]
    with open(expected, encoding="utf-8") as f:
        grids = json.load(f)["sheets"]
    body = [[shown(c) for c in row if shown(c) != ""] for grid in grids for k, row in enumerate(grid)
            if len(row) >= 2 and (k == 0 if header else any(isinstance(c, (int, float, dict)) for c in row))]
    work = tempfile.mkdtemp(prefix="folvane-docx-cells-")
    try:
        subprocess.run([tool, "--type", "docx", "--out", work, pdf], check=True, stdout=subprocess.DEVNULL)
        name = os.path.splitext(os.path.basename(pdf))[0] + ".docx"
        rows = document_rows(os.path.join(work, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failures = [row for row in body if row not in rows]
    for row in failures:
        print("FAIL: no row or paragraph %r in the document" % row)
    if not body:
        print("FAIL: no body rows in %s" % expected)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

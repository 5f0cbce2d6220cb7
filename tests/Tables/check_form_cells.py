#!/usr/bin/env python3
"""Checks the form fixtures (tests/fixtures/forms) through the converter:
every ruled row of a form is one table row, a cell's lines stay that cell's
(its words in order, no paragraph per word, no indent growing from line to
line), and a blank to sign on stays in its cell after its label as an
underlined blank, in Word, RTF and PowerPoint; then LibreOffice prints the
Word document of the bars and every word and both bars must be on the page.

  check_form_cells.py CONVERT_TOOL DUMP_TOOL FIXTURES_DIR

Exit status 0 when all hold, 1 otherwise, 77 when LibreOffice is missing
(the XML checks still run first).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
NBSP = "\u00a0"
OFFICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support", "office.py")

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def words(s):
    return s.replace(NBSP, " ").split()


def fixture_cells(fixtures):
    sys.path.insert(0, os.path.join(fixtures, "forms"))
    import make_fixtures as m  # noqa: E402
    sign = [(label, [l.rstrip("_") for l in lines]) for label, lines in m.SIGN_ROWS]
    return {
        "sign-bars": {"rows": 3, "cells": [(l, " ".join(c)) for l, c in sign], "bars": 2},
        "justified-words": {"rows": 2, "cells": [("Opinion", m.JUSTIFIED), ("Date", "12 May")], "bars": 0},
        "tall-rows": {"rows": 3, "cells": m.TALL_ROWS, "bars": 0},
    }


def convert(tool, pdf, kind, out):
    run = subprocess.run([tool, "--type", kind, "--out", out, pdf], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=300)
    path = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + "." + kind)
    check(run.returncode == 0 and os.path.exists(path), "%s converts to %s" % (pdf, kind))
    return path


# Word: rows, cells as lists of paragraphs, each paragraph (left indent, runs).
def docx_rows(path):
    root = ET.fromstring(zipfile.ZipFile(path).read("word/document.xml"))
    tables = root.findall(".//" + W + "tbl")
    rows = []
    for table in tables:
        for tr in table.findall(W + "tr"):
            cells = []
            for tc in tr.findall(W + "tc"):
                paras = []
                for p in tc.findall(W + "p"):
                    ind = p.find(W + "pPr/" + W + "ind")
                    left = ind.get(W + "left") if ind is not None else None
                    runs = []
                    for r in p.findall(W + "r"):
                        t = "".join(x.text or "" for x in r.findall(W + "t"))
                        u = r.find(W + "rPr/" + W + "u")
                        runs.append((t, u is not None and u.get(W + "val") not in (None, "none")))
                    paras.append((left, runs))
                cells.append(paras)
            rows.append(cells)
    return len(tables), rows


def check_docx(name, path, expect):
    count, rows = docx_rows(path)
    check(count == 1, "%s.docx: one table (%d)" % (name, count))
    check(len(rows) == expect["rows"], "%s.docx: %d rows (%d)" % (name, expect["rows"], len(rows)))
    bars = 0
    for r, (label, content) in enumerate(expect["cells"]):
        if r >= len(rows) or len(rows[r]) < 2:
            check(False, "%s.docx: row %d has two cells" % (name, r + 1))
            continue
        for c, want in ((0, label), (1, content)):
            paras = [p for p in rows[r][c] if any(t.strip(" ") for t, _ in p[1])]
            text = " ".join("".join(t for t, _ in runs) for _, runs in paras)
            check(words(text) == words(want), "%s.docx: cell %d,%d holds %r (%r)" % (name, r + 1, c + 1, want, text))
            if len(words(want)) > 6:
                # A paragraph's lines: one left edge, whatever placed the words.
                lefts = {left for left, _ in paras}
                check(len(lefts) <= 1, "%s.docx: cell %d,%d keeps one left indent (%s)" % (name, r + 1, c + 1, lefts))
                check(all(len(words("".join(t for t, _ in runs))) > 1 for _, runs in paras),
                      "%s.docx: cell %d,%d has no paragraph of one word" % (name, r + 1, c + 1))
            for _, runs in paras:
                for i, (t, underlined) in enumerate(runs):
                    if t and t.strip(NBSP) == "":
                        check(underlined and i > 0 and runs[i - 1][0].rstrip().endswith(":"),
                              "%s.docx: blank of cell %d,%d underlined after its label" % (name, r + 1, c + 1))
                        bars += 1
    check(bars == expect["bars"], "%s.docx: %d blanks to sign on in the cells (%d)" % (name, expect["bars"], bars))


def check_rtf(name, path, expect):
    rtf = open(path, encoding="latin-1").read()
    rows = len(re.findall(r"\\row\b", rtf))
    check(rows == expect["rows"], "%s.rtf: %d rows (%d)" % (name, expect["rows"], rows))
    # A no-break space is a plain blank in RTF: the blank is a group of
    # underlined blanks.
    blanks = re.findall(r"\{\\ul\b[^{}]*? {5,}\}", rtf)
    check(len(blanks) == expect["bars"], "%s.rtf: %d underlined blanks (%d)" % (name, expect["bars"], len(blanks)))


def check_pptx(name, path, expect):
    z = zipfile.ZipFile(path)
    root = ET.fromstring(z.read("ppt/slides/slide1.xml"))
    tables = root.findall(".//" + A + "tbl")
    check(len(tables) == 1, "%s.pptx: one table (%d)" % (name, len(tables)))
    if not tables:
        return
    trs = tables[0].findall(A + "tr")
    check(len(trs) == expect["rows"], "%s.pptx: %d rows (%d)" % (name, expect["rows"], len(trs)))
    bars = 0
    for tr in trs:
        for tc in tr.findall(A + "tc"):
            for r in tc.iter(A + "r"):
                t = "".join(x.text or "" for x in r.findall(A + "t"))
                rpr = r.find(A + "rPr")
                if t and t.strip(NBSP) == "" and rpr is not None and rpr.get("u") not in (None, "none"):
                    bars += 1
    check(bars == expect["bars"], "%s.pptx: %d underlined blanks in cells (%d)" % (name, expect["bars"], bars))


# LibreOffice prints the Word document of the bars: every word on the page,
# and a thin horizontal mark after each label, inside the table.
def check_print(dump, docx, expect, work):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return False
    subprocess.run([OFFICE, "convert", "--filter", "MS Word 2007 XML", "--format", "pdf", "--outdir",
                    os.path.join(work, "print"), "--work", os.path.join(work, "lo"), docx],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    pdf = os.path.join(work, "print", os.path.splitext(os.path.basename(docx))[0] + ".pdf")
    check(os.path.exists(pdf), "LibreOffice prints the docx")
    if not os.path.exists(pdf):
        return True
    import json
    model = json.loads(subprocess.run([dump, pdf, "--before-layout"], stdout=subprocess.PIPE, timeout=300).stdout)
    check(len(model["pages"]) == 1, "the print is one page (%d)" % len(model["pages"]))
    page = model["pages"][0]
    printed = []
    labels = []

    def walk(n):
        if isinstance(n, dict):
            if n.get("type") == "word":
                printed.extend(words(n["text"]))
                if n["text"].rstrip().endswith(":"):
                    labels.append(n["box"])
            for v in n.values():
                walk(v)
        elif isinstance(n, list):
            for v in n:
                walk(v)

    walk(page["flows"])
    want = [w for l, c in expect["cells"] for w in words(l) + words(c)]
    missing = [w for w in want if w not in printed]
    check(not missing, "the print shows every word (missing %s)" % missing)
    # An underline is printed as one stroke or as a stroke per character:
    # touching thin strokes on one height are one mark.
    strokes = sorted((g["box"] for g in page["graphics"] if g["box"][3] <= 2), key=lambda b: (round(b[1]), b[0]))
    marks = []
    for b in strokes:
        last = marks[-1] if marks else None
        if last and abs(last[1] - b[1]) < 1 and b[0] <= last[0] + last[2] + 1.5:
            last[2] = max(last[2], b[0] + b[2] - last[0])
        else:
            marks.append(list(b))
    marks = [m for m in marks if 30 <= m[2] <= 100]
    found = 0
    for box in labels:
        right, foot = box[0] + box[2], box[1] + box[3]
        if any(abs(m[0] - right) < 8 and abs(m[1] - foot) < 5 for m in marks):
            found += 1
    check(found == expect["bars"], "the print draws %d blanks after their labels (%d)" % (expect["bars"], found))
    return True


def main():
    tool, dump, fixtures = sys.argv[1:4]
    expected = fixture_cells(fixtures)
    work = tempfile.mkdtemp(prefix="folvane-forms-")
    printed = True
    try:
        for name, expect in expected.items():
            pdf = os.path.join(fixtures, "forms", name + ".pdf")
            out = os.path.join(work, name)
            os.makedirs(out)
            check_docx(name, convert(tool, pdf, "docx", out), expect)
            check_rtf(name, convert(tool, pdf, "rtf", out), expect)
            check_pptx(name, convert(tool, pdf, "pptx", out), expect)
        printed = check_print(dump, os.path.join(work, "sign-bars", "sign-bars.docx"), expected["sign-bars"], work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    return 0 if printed else 77


if __name__ == "__main__":
    sys.exit(main())

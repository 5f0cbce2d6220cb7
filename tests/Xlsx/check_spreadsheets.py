#!/usr/bin/env python3
"""Converts one fixture PDF to .xlsx and CSV with the headless converter
(detected tables: plain, --tables-only, --one-sheet, --retain-format) and
checks every result against the fixture's expected grids:

- each package lists "[Content_Types].xml" first and has "_rels/.rels";
  openpyxl (which matches part names by their exact case, as pandas does
  through it) loads it without a warning, with every sheet, to the same grid;
  every XML part passes xmllint; cells hold numbers as values, text as
  shared strings, never formulas; every style index is below the cellXfs count;
- the grid read from the package and the one LibreOffice Calc writes for
  every sheet (one LibreOffice run for all packages of the fixture) equal the
  expected grid cell by cell, numbers by value;
- Python's csv module reads the project's CSV files (UTF-8, no byte-order
  mark) to the same grid, its empty records left out.

  check_spreadsheets.py CONVERT_TOOL FIXTURE.pdf EXPECTED.json [TABLES.json]

An EXPECTED file named *.positions.json checks the default method instead
(cells rebuilt from text positions): plain, --retain-format, --one-sheet
(the pages stacked, a blank row between; "stacked" in the file, or made from
"sheets") and --pages 2-N; its CSV files must read to the very same grids.

EXPECTED.json: {"sheets": [grid per page], "tables_only": [grid per page]};
a grid is a list of rows, a cell a string (text) or a number, or a figure
printed with grouping separators, {"value": number, "shown": "83,859"}: a
number in the sheets, and in the project's CSV files the text as printed. Without
"tables_only", TABLES.json (the table fixtures' own tables) gives the stacked
tables-only sheet: the tables one under another, an empty row after each.
Cell texts compare exactly: the words of a cell are joined by one blank
where the page has a word gap and by none elsewhere. Exit 0 when all match, 1
otherwise, 77 when LibreOffice is not installed.
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
      "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}
LO_FILTER = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'
failures = []
OFFICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support", "office.py")


def office(work, outdir, packages):
    """LibreOffice Calc's CSV of every sheet of the packages, in one call."""
    subprocess.run([OFFICE, "convert", "--filter", "Calc MS Excel 2007 XML", "--format", LO_FILTER,
                    "--outdir", outdir, "--work", work] + packages,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def norm_text(s):
    return s.replace("\r\n", "\n")


def trim(grid):
    """Rows without their trailing empty cells; trailing empty rows dropped."""
    rows = []
    for row in grid:
        row = list(row)
        while row and row[-1] in ("", None):
            row.pop()
        rows.append(row)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def same_cell(expected, actual, shown=False):
    if isinstance(expected, dict):
        return same_cell(expected["shown"] if shown else expected["value"], actual)
    if isinstance(expected, (int, float)) and not isinstance(expected, bool):
        try:
            return abs(float(actual) - expected) < 1e-9
        except (TypeError, ValueError):
            return False
    return norm_text(str(expected)) == norm_text(str(actual))


def compare(label, expected, actual, shown=False):
    """shown: the cells as printed (the project's CSV files)."""
    expected, actual = trim(expected), trim(actual)
    if len(expected) != len(actual):
        fail("%s: %d rows, expected %d: %r" % (label, len(actual), len(expected), actual))
        return
    for r, (erow, arow) in enumerate(zip(expected, actual), 1):
        if len(erow) != len(arow) or not all(same_cell(e, a, shown) for e, a in zip(erow, arow)):
            fail("%s: row %d is %r, expected %r" % (label, r, arow, erow))


def col_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1, int(ref[len(letters):]) - 1


def package_grids(label, path):
    """[(sheet name, grid)] read from the package; number cells as floats."""
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if not names or names[0] != "[Content_Types].xml" or "_rels/.rels" not in names:
            fail("%s: entries %r" % (label, names[:3]))
        work = tempfile.mkdtemp(prefix="folvane-xlsx-parts-")
        try:
            z.extractall(work)
            parts = [os.path.join(work, n) for n in names if n.endswith((".xml", ".rels"))]
            lint = subprocess.run(["xmllint", "--noout"] + parts, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if lint.returncode != 0:
                fail("%s: xmllint: %s" % (label, lint.stdout.decode("utf-8", "replace")))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        shared = []
        for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
            shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        xf_count = int(ET.fromstring(z.read("xl/styles.xml")).find("m:cellXfs", NS).get("count"))
        rels = {rel.get("Id"): rel.get("Target") for rel in ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))}
        lower = {n.lower(): n for n in names}
        result = []
        for sheet in ET.fromstring(z.read("xl/workbook.xml")).find("m:sheets", NS):
            target = rels[sheet.get("{%s}id" % NS["r"])]
            part = lower[("xl/" + target).lower()]
            grid = []
            for c in ET.fromstring(z.read(part)).iter("{%s}c" % NS["m"]):
                if c.find("m:f", NS) is not None:
                    fail("%s: formula in %s" % (label, c.get("r")))
                if int(c.get("s", "0")) >= xf_count:
                    fail("%s: style %s of %s past cellXfs" % (label, c.get("s"), c.get("r")))
                col, row = col_index(c.get("r"))
                while len(grid) <= row:
                    grid.append([])
                while len(grid[row]) <= col:
                    grid[row].append("")
                v = c.find("m:v", NS)
                if v is None:
                    continue
                grid[row][col] = shared[int(v.text)] if c.get("t") == "s" else float(v.text)
            result.append((sheet.get("name"), grid))
        return result


OPENPYXL_READ = r"""
import json, sys, warnings
import openpyxl
books = []
for path in sys.argv[1:]:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        book = openpyxl.load_workbook(path)
        sheets = [(sheet.title, [["" if v is None else v for v in row] for row in sheet.iter_rows(values_only=True)])
                  for sheet in book.worksheets]
    books.append({"warnings": [str(w.message) for w in caught], "sheets": sheets})
print(json.dumps(books))
"""


def openpyxl_python():
    """An interpreter that has openpyxl: this one, or the system's."""
    for python in (sys.executable, "/usr/bin/python3"):
        if python and subprocess.run([python, "-c", "import openpyxl"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


def check_openpyxl(packages):
    """openpyxl reads every sheet of each (label, path, wanted sheets), without
    a warning, to the wanted grids; one interpreter reads them all."""
    if not packages:
        return
    python = openpyxl_python()
    if not python:
        fail("openpyxl is not installed")
        return
    run = subprocess.run([python, "-c", OPENPYXL_READ] + [path for _, path, _ in packages],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        fail("openpyxl: %s" % run.stdout.decode("utf-8", "replace"))
        return
    for (label, _, want), read in zip(packages, json.loads(run.stdout.decode("utf-8"))):
        if read["warnings"]:
            fail("%s: openpyxl warns %r" % (label, read["warnings"]))
        if [name for name, _ in read["sheets"]] != [name for name, _ in want]:
            fail("%s: openpyxl sheets %r" % (label, [name for name, _ in read["sheets"]]))
        for (name, grid), (_, wanted) in zip(read["sheets"], want):
            compare("openpyxl %s %s" % (label, name), wanted, grid)
            check_types("openpyxl %s %s" % (label, name), wanted, grid)


def check_types(label, expected, grid):
    """Numbers must be value cells and text must be shared strings."""
    for r, (erow, arow) in enumerate(zip(trim(expected), trim(grid)), 1):
        for c, (e, a) in enumerate(zip(erow, arow), 1):
            if isinstance(e, dict):
                e = e["value"]
            if isinstance(e, (int, float)) != (isinstance(a, (int, float)) and not isinstance(a, bool)) and e != "":
                fail("%s: cell (%d, %d) is %r, expected %r" % (label, r, c, a, e))


def read_csv(label, path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        fail("%s: byte-order mark" % label)
    if b"\r" in data:
        fail("%s: carriage return" % label)
    rows = []
    for record in csv.reader(io.StringIO(data.decode("utf-8"), newline="")):
        if record and record[-1] == "":
            record = record[:-1]
        rows.append(record)
    return rows


def without_empty_rows(grid):
    return [row for row in trim(grid) if row]


def stacked(grids):
    rows = []
    for grid in grids:
        rows += grid
    return rows


def convert(tool, kind, folder, options, pdf):
    os.mkdir(folder)
    run = subprocess.run([tool, "--type", kind, "--out", folder] + options + [pdf],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    base = os.path.splitext(os.path.basename(pdf))[0]
    result = os.path.join(folder, base + (".xlsx" if kind == "xlsx" else ""))
    if run.returncode != 0 or not os.path.exists(result):
        fail("%s %s: conversion failed: %s" % (kind, options, run.stdout.decode("utf-8", "replace")))
        return None
    return result


def check_positions(tool, pdf, expected):
    sheets = expected["sheets"]
    stacked_rows = expected.get("stacked")
    if stacked_rows is None:
        stacked_rows = []
        for k, grid in enumerate(sheets):
            stacked_rows += grid
            if k + 1 < len(sheets) and stacked_rows:
                stacked_rows.append([])
    named = lambda grids: [("Page%d" % (k + 1), g) for k, g in enumerate(grids)]
    modes = {"plain": ([], named(sheets)), "retain": (["--retain-format"], named(sheets)),
             "onesheet": (["--one-sheet"], [("Sheet1", stacked_rows)])}
    if len(sheets) >= 2:
        pages = "2" if len(sheets) == 2 else "2-%d" % len(sheets)
        modes["later"] = (["--pages", pages], named(sheets[1:]))
    base = os.path.splitext(os.path.basename(pdf))[0]
    out = tempfile.mkdtemp(prefix="folvane-xlsx-")
    try:
        packages = []
        opened = []
        for mode, (options, want) in modes.items():
            source = convert(tool, "xlsx", os.path.join(out, mode), options, pdf)
            if not source:
                continue
            package = os.path.join(out, "%s-%s.xlsx" % (base, mode))
            os.rename(source, package)
            got = package_grids(mode, package)
            if [name for name, _ in got] != [name for name, _ in want]:
                fail("%s: sheets %r" % (mode, [name for name, _ in got]))
            for (name, grid), (_, wanted) in zip(got, want):
                compare("%s %s" % (mode, name), wanted, grid)
                check_types("%s %s" % (mode, name), wanted, grid)
            opened.append((mode, package, want))
            if mode != "later":
                packages.append((mode, package, want))
        check_openpyxl(opened)
        lo_out = os.path.join(out, "office")
        os.mkdir(lo_out)
        office(out, lo_out, [p for _, p, _ in packages])
        for mode, package, want in packages:
            stem = os.path.splitext(os.path.basename(package))[0]
            for name, wanted in want:
                path = os.path.join(lo_out, "%s-%s.csv" % (stem, name))
                if not os.path.exists(path):
                    fail("LibreOffice %s: no sheet %s" % (mode, name))
                    continue
                with open(path, encoding="utf-8", newline="") as f:
                    compare("LibreOffice %s %s" % (mode, name), wanted, list(csv.reader(f)))
        csv_modes = {"csv": ([], [("Page%d.csv" % (k + 1), g) for k, g in enumerate(sheets)]),
                     "csvonesheet": (["--one-sheet"], [("sheet.csv", stacked_rows)])}
        for mode, (options, want) in csv_modes.items():
            result = convert(tool, "csv", os.path.join(out, mode), options, pdf)
            if not result:
                continue
            if sorted(os.listdir(result)) != sorted(name for name, _ in want):
                fail("%s: files %r" % (mode, sorted(os.listdir(result))))
            for name, wanted in want:
                path = os.path.join(result, name)
                if os.path.exists(path):
                    compare("%s %s" % (mode, name), wanted, read_csv(mode, path), shown=True)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if failures else 0


def main():
    tool, pdf, expected_path = sys.argv[1:4]
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        print("LibreOffice not installed")
        return 77
    expected = json.load(open(expected_path, encoding="utf-8"))
    sheets = expected["sheets"]
    if expected_path.endswith(".positions.json"):
        return check_positions(tool, pdf, expected)
    if "tables_only" in expected:
        tables_only = expected["tables_only"]
        tables_stacked = stacked(tables_only)
    else:
        tables = json.load(open(sys.argv[4], encoding="utf-8"))
        tables_only = None
        tables_stacked = []
        for table in tables:
            width = sum(span for _, span, _ in table[0])
            grid = [[""] * width for _ in table]
            taken = [[False] * width for _ in table]
            for r, row in enumerate(table):
                c = 0
                for text, colspan, rowspan in row:
                    while taken[r][c]:
                        c += 1
                    for dr in range(rowspan):
                        for dc in range(colspan):
                            taken[r + dr][c + dc] = True
                    grid[r][c] = float(text) if re.fullmatch(r"-?\d+(\.\d+)?", text) else text
                    c += colspan
            tables_stacked += grid + [[]]
    base = os.path.splitext(os.path.basename(pdf))[0]
    out = tempfile.mkdtemp(prefix="folvane-xlsx-")
    modes = {
        "plain": ([], [("Page%d" % (k + 1), g) for k, g in enumerate(sheets)]),
        "retain": (["--retain-format"], [("Page%d" % (k + 1), g) for k, g in enumerate(sheets)]),
        "onesheet": (["--one-sheet"], [("Sheet1", stacked(sheets))]),
        "tablesonesheet": (["--tables-only", "--one-sheet"], [("Sheet1", tables_stacked)]),
    }
    if tables_only is not None:
        modes["tables"] = (["--tables-only"], [("Page%d" % (k + 1), g) for k, g in enumerate(tables_only)])
    try:
        packages = []
        for mode, (options, want) in modes.items():
            folder = os.path.join(out, mode)
            os.mkdir(folder)
            run = subprocess.run([tool, "--type", "xlsx", "--detect-method", "1", "--out", folder] + options + [pdf],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
            source = os.path.join(folder, base + ".xlsx")
            if run.returncode != 0 or not os.path.exists(source):
                fail("%s: conversion failed: %s" % (mode, run.stdout.decode("utf-8", "replace")))
                continue
            package = os.path.join(out, "%s-%s.xlsx" % (base, mode))
            os.rename(source, package)
            packages.append((mode, package, want))
            got = package_grids(mode, package)
            if [name for name, _ in got] != [name for name, _ in want]:
                fail("%s: sheets %r" % (mode, [name for name, _ in got]))
            for (name, grid), (_, wanted) in zip(got, want):
                compare("%s %s" % (mode, name), wanted, grid)
                check_types("%s %s" % (mode, name), wanted, grid)
        check_openpyxl(packages)
        # One LibreOffice run reads every package of the fixture.
        lo_out = os.path.join(out, "office")
        os.mkdir(lo_out)
        office(out, lo_out, [p for _, p, _ in packages])
        for mode, package, want in packages:
            stem = os.path.splitext(os.path.basename(package))[0]
            for name, wanted in want:
                path = os.path.join(lo_out, "%s-%s.csv" % (stem, name))
                if not os.path.exists(path):
                    fail("LibreOffice %s: no sheet %s" % (mode, name))
                    continue
                with open(path, encoding="utf-8", newline="") as f:
                    compare("LibreOffice %s %s" % (mode, name), wanted, list(csv.reader(f)))
        csv_modes = {
            "csv": ([], [("Page%d.csv" % (k + 1), g) for k, g in enumerate(sheets)]),
            "csvonesheet": (["--one-sheet"], [("sheet.csv", stacked(sheets))]),
            "csvtablesonesheet": (["--tables-only", "--one-sheet"], [("sheet.csv", tables_stacked)]),
        }
        for mode, (options, want) in csv_modes.items():
            folder = os.path.join(out, mode)
            os.mkdir(folder)
            run = subprocess.run([tool, "--type", "csv", "--detect-method", "1", "--out", folder] + options + [pdf],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
            result = os.path.join(folder, base)
            if run.returncode != 0 or not os.path.isdir(result):
                fail("%s: conversion failed: %s" % (mode, run.stdout.decode("utf-8", "replace")))
                continue
            if sorted(os.listdir(result)) != sorted(name for name, _ in want):
                fail("%s: files %r" % (mode, sorted(os.listdir(result))))
            for name, wanted in want:
                path = os.path.join(result, name)
                if os.path.exists(path):
                    compare("%s %s" % (mode, name), without_empty_rows(wanted),
                            without_empty_rows(read_csv(mode, path)), shown=True)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

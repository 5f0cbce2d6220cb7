#!/usr/bin/env python3
"""Structure score of the default spreadsheet method (cells from text
positions) on the spreadsheet and table fixtures: a benchmark run by hand,
not a test. Each fixture's expected grids (*.positions.json) are the truth;
the converter's CSV files of the same pages are read back, and the pairs of
neighbouring cells (the next filled cell to the right in a row, and the
next filled cell below in a column) of both are compared. Precision is the
share of the output's pairs that the truth has, recall the share of the
truth's pairs found in the output. Cell texts are compared without their
blanks, so that only the grid counts.

usage: cell_adjacency.py TOOL [TOOL ...]
"""
import csv
import glob
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIX = os.path.join(ROOT, "tests", "fixtures")
RULED = {"numbers", "quoting", "non-latin", "three-pages", "tables-ruled-3x3", "tables-table-with-body",
         "tables-page-break", "statistics-ruled"}


def key(value):
    """A cell's text without blanks; numbers by value, as a sheet has them."""
    text = "".join(str(value).split())
    try:
        number = float(text)
    except ValueError:
        return text
    return repr(number) if text.lower() not in ("nan", "inf", "-inf", "infinity") else text


def pairs(grid):
    cells = {}
    for r, row in enumerate(grid):
        for c, v in enumerate(row):
            if key(v):
                cells[(r, c)] = key(v)
    out = set()
    for (r, c), v in cells.items():
        right = [cc for (rr, cc) in cells if rr == r and cc > c]
        if right:
            out.add(("h", r, v, cells[(r, min(right))]))
        below = [rr for (rr, cc) in cells if cc == c and rr > r]
        if below:
            out.add(("v", v, cells[(min(below), c)]))
    return out


def read_csv(path):
    rows = []
    with open(path, encoding="utf-8", newline="") as f:
        for record in csv.reader(f):
            rows.append(record)
    return rows


def cases():
    for expected in sorted(glob.glob(os.path.join(FIX, "xlsx", "*.positions.json"))):
        name = os.path.basename(expected)[:-len(".positions.json")]
        pdf = os.path.join(FIX, "xlsx", name + ".pdf")
        if name.startswith("tables-"):
            pdf = os.path.join(FIX, "tables", name[len("tables-"):] + ".pdf")
        yield name, pdf, json.load(open(expected, encoding="utf-8"))["sheets"]


def score(tool):
    totals = {"ruled": [0, 0, 0], "unruled": [0, 0, 0]}
    work = tempfile.mkdtemp(prefix="folvane-adjacency-")
    for name, pdf, sheets in cases():
        out = os.path.join(work, name)
        os.mkdir(out)
        subprocess.run([tool, "--type", "csv", "--out", out, pdf], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        folder = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0])
        for k, truth in enumerate(sheets, 1):
            got = read_csv(os.path.join(folder, "Page%d.csv" % k))
            t, g = pairs(truth), pairs(got)
            kind = "ruled" if name in RULED else "unruled"
            totals[kind][0] += len(t & g)
            totals[kind][1] += len(g)
            totals[kind][2] += len(t)
    subprocess.run(["rm", "-rf", work])
    return totals


def main():
    for tool in sys.argv[1:]:
        print(tool)
        for kind, (hit, got, truth) in score(tool).items():
            print("  %-8s precision %.3f (%d/%d)  recall %.3f (%d/%d)"
                  % (kind, hit / got if got else 1, hit, got, hit / truth if truth else 1, hit, truth))


if __name__ == "__main__":
    main()

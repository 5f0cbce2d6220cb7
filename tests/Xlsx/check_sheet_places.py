#!/usr/bin/env python3
"""Where the spreadsheet writers put words that they used to lose: each
case converts one fixture to CSV and expects rows, in order, among the
rows of its first page file (other rows may stand between them).

Usage: check_sheet_places.py CONVERTER FIXTURES_DIR
"""
import csv
import glob
import os
import subprocess
import sys
import tempfile

M1 = ["--detect-method", "1"]
PROSE = [["L%d the quick brown fox jumps over a lazy dog while" % i] for i in range(12)]
CASES = [
    # Lines layout set aside in text boxes stand in their place in column A.
    ("prose-11.pdf", M1, PROSE),
    ("listing.pdf", M1, [["Account line %d %d.%02d" % (n + 1, 100 + 7 * n, n)] for n in range(30)]),
    ("word-grid.pdf", M1, [["r%dc0 r%dc1 r%dc2" % (r, r, r)] for r in range(10)]),
    ("overlap.pdf", M1, [["Underneath printed line"], ["Overprinted other words"], ["Separate line below"]]),
    # Text that runs past the table's rule stays in its cell.
    ("overflowing-cell.pdf", M1, [["Name", "Remark"], ["Widget", "Overflowing cell text"]]),
    # Turned labels in their header cells, turned free lines in column A.
    ("turned.pdf", M1, [["Name", "Quantity", "Price"], ["Bolts", "12", "3"], ["Fourth plain line"],
                        ["Slanted thirty line"], ["Going down line"], ["Going up line"]]),
    # A slanted line's words overlap across and down the page; they keep
    # their blanks by both methods.
    ("turned.pdf", [], [["Fourth plain line"], ["Going up line", "Going down line"], ["Slanted thirty line"]]),
    # Lines almost on each other, and words of no width, by text positions.
    # (Layout leaves the first four lines no height; a word of no height
    # has a row to itself.)
    ("tiny-close.pdf", [], [row for i in range(4) for row in (["tiny%d" % i], ["line%d" % i])] + [["tiny4", "line4"]]),
    ("no-width.pdf", [], [["Visible words here"], ["After squeezed"]]),
]


def rows_of(tool, pdf, options, work):
    out = tempfile.mkdtemp(dir=work)
    subprocess.run([tool, "--type", "csv"] + options + ["--out", out, pdf], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, check=True)
    name = sorted(glob.glob(os.path.join(out, "*", "*.csv")))[0]
    with open(name, encoding="utf-8", newline="") as f:
        # Empty fields are the grid's: a row is its texts.
        return [[field.replace("\n", " ") for field in row if field] for row in csv.reader(f)]


def main():
    tool, fixtures = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory(prefix="folvane-places-") as work:
        for name, options, expected in CASES:
            rows = rows_of(tool, os.path.join(fixtures, "sheets", name), options, work)
            at = 0
            for want in expected:
                while at < len(rows) and rows[at] != want:
                    at += 1
                if at == len(rows):
                    failures.append("%s %s: no row %s in order; rows: %s" % (name, " ".join(options), want, rows))
                    break
                at += 1
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

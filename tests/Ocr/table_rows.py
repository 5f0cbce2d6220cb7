#!/usr/bin/env python3
"""Prints the table rows a document holds, as its reader sees them.

    table_rows.py KIND FILE

KIND is pptx, xlsx, csv, rtf, numbers or key. Every row of every table (of
every sheet, for the spreadsheets) becomes one line, its cells separated by
tabs, each cell's text with its blanks collapsed. A spreadsheet row keeps
its empty cells, so that a column stays a column. Numbers and Keynote are
read with libetonyek's numbers2csv and key2raw.
"""
import csv
import io
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
S = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def cell(text):
    return " ".join(text.split())


def pptx_rows(path):
    with zipfile.ZipFile(path) as z:
        slides = sorted((n for n in z.namelist() if re.fullmatch(r"ppt/slides/slide\d+\.xml", n)),
                        key=lambda n: int(re.search(r"(\d+)\.xml$", n).group(1)))
        for name in slides:
            for table in ET.fromstring(z.read(name)).iter(A + "tbl"):
                for tr in table.iter(A + "tr"):
                    yield [cell(" ".join(t.text or "" for t in tc.iter(A + "t"))) for tc in tr.iter(A + "tc")]


def column_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for c in letters:
        n = n * 26 + ord(c) - ord("A") + 1
    return n - 1


def xlsx_rows(path):
    with zipfile.ZipFile(path) as z:
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(S + "si"):
                shared.append("".join(t.text or "" for t in si.iter(S + "t")))
        sheets = sorted((n for n in z.namelist() if re.fullmatch(r"xl/worksheets/sheet\d+\.xml", n)),
                        key=lambda n: int(re.search(r"(\d+)\.xml$", n).group(1)))
        for name in sheets:
            for row in ET.fromstring(z.read(name)).iter(S + "row"):
                cells = {}
                for c in row.iter(S + "c"):
                    v = c.find(S + "v")
                    if c.get("t") == "s" and v is not None:
                        text = shared[int(v.text)]
                    elif c.get("t") == "inlineStr":
                        text = "".join(t.text or "" for t in c.iter(S + "t"))
                    else:
                        text = v.text if v is not None and v.text else ""
                    cells[column_index(c.get("r"))] = cell(text)
                if cells:
                    yield [cells.get(i, "") for i in range(max(cells) + 1)]


def csv_rows(text):
    for row in csv.reader(io.StringIO(text)):
        yield [cell(c) for c in row]


def rtf_text(fragment):
    # Unicode escapes become their characters; other control words and
    # group braces go.
    fragment = re.sub(r"\\u(-?\d+)\??", lambda m: chr(int(m.group(1)) % 65536), fragment)
    fragment = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), fragment)
    fragment = re.sub(r"\\[a-zA-Z]+-?\d* ?", " ", fragment)
    return cell(fragment.replace("{", " ").replace("}", " "))


def rtf_rows(path):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    # Pictures and destinations hold no cell text.
    text = re.sub(r"\{\\\*[^{}]*\}", " ", text)
    for row in re.finditer(r"\\trowd(.*?)\\row(?![a-z])", text, re.S):
        # A cell's text follows its definition, which ends at its \cellx.
        cells = re.split(r"\\cell(?![a-z])", row.group(1))[:-1]
        yield [rtf_text(re.split(r"\\cellx-?\d+", c)[-1]) for c in cells]


def key_rows(path):
    raw = subprocess.run(["key2raw", path], capture_output=True, text=True).stdout
    row = None
    for line in raw.splitlines():
        line = line.strip()
        if line.startswith("openTableRow"):
            row = []
        elif line.startswith("openTableCell") and row is not None:
            row.append("")
        elif line.startswith("insertText(") and row:
            row[-1] = cell(row[-1] + " " + re.sub(r"^insertText\((text: )?(.*)\)$", r"\2", line))
        elif line.startswith("closeTableRow") and row is not None:
            yield row
            row = None


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "pptx":
        rows = pptx_rows(path)
    elif kind == "xlsx":
        rows = xlsx_rows(path)
    elif kind == "csv":
        with open(path, encoding="utf-8", errors="replace") as f:
            rows = list(csv_rows(f.read()))
    elif kind == "rtf":
        rows = rtf_rows(path)
    elif kind == "numbers":
        rows = csv_rows(subprocess.run(["numbers2csv", path], capture_output=True, text=True).stdout)
    elif kind == "key":
        rows = key_rows(path)
    else:
        sys.exit("unknown kind " + kind)
    for row in rows:
        # numbers2csv heads every table with "Col1", "Col2" ...; a row of
        # nothing holds no cell of a table.
        if kind == "numbers" and row == ["Col%d" % (i + 1) for i in range(len(row))]:
            continue
        if any(row):
            print("\t".join(row))


if __name__ == "__main__":
    main()

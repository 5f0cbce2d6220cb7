#!/usr/bin/env python3
"""Checks the tables of a .docx as LibreOffice reads them.

  check_docx_tables.py DOCUMENT EXPECTED.json [FILTER]

LibreOffice (headless, through tests/Support/office.py, the import filter
forced: FILTER, by default the Word 2007 one) converts the
document to HTML; the tables of
the HTML are compared with the expectation: a list of tables, each a list of
rows, each a list of cells [text, colspan, rowspan]. Cell text is compared
with runs of white space made single and trimmed. Exit status 0 when all
match, 1 on a mismatch, 2 when the conversion fails.
"""
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile


class Tables(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tables = []
        self.stack = []  # open tables: list of rows
        self.cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "table":
            self.stack.append([])
        elif tag == "tr" and self.stack:
            self.stack[-1].append([])
        elif tag in ("td", "th") and self.stack and self.stack[-1]:
            self.cell = ["", int(a.get("colspan", "1")), int(a.get("rowspan", "1"))]
            self.stack[-1][-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag == "table" and self.stack:
            self.tables.append(self.stack.pop())
        elif tag in ("td", "th"):
            if self.cell is not None:
                self.cell[0] = " ".join(self.cell[0].split())
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data + " "


def convert(docx, workdir, infilter="MS Word 2007 XML"):
    """LibreOffice's HTML of the document (tests/Support/office.py), or None."""
    client = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support", "office.py")
    try:
        subprocess.run([client, "convert", "--filter", infilter, "--format", "html", "--outdir", workdir,
                        "--work", workdir, docx],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=360, check=False)
    except subprocess.TimeoutExpired:
        print("LibreOffice timed out", file=sys.stderr)
        return None
    out = os.path.join(workdir, os.path.splitext(os.path.basename(docx))[0] + ".html")
    return out if os.path.exists(out) else None


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    docx, expected_path = sys.argv[1], sys.argv[2]
    infilter = sys.argv[3] if len(sys.argv) == 4 else "MS Word 2007 XML"
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    workdir = tempfile.mkdtemp(prefix="folvane-lo-")
    try:
        out = convert(os.path.abspath(docx), workdir, infilter)
        if not out:
            print("conversion failed", file=sys.stderr)
            return 2
        parser = Tables()
        with open(out, encoding="utf-8", errors="replace") as f:
            parser.feed(f.read())
        got = parser.tables
        if got != expected:
            print("tables differ\nexpected: %s\ngot:      %s" % (json.dumps(expected), json.dumps(got)))
            return 1
        print("%d tables match" % len(got))
        return 0
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

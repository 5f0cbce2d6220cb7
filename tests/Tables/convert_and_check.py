#!/usr/bin/env python3
"""Converts one fixture PDF with the headless converter (to .docx, or to the
TYPE given) and checks the tables LibreOffice reads from it
(check_docx_tables.py).

  convert_and_check.py CONVERT_TOOL FIXTURE.pdf EXPECTED.json [TYPE]

Exit status 0 when the tables match, 1 otherwise, 77 when LibreOffice is not
installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

# The import filter LibreOffice is forced to use for each output type.
FILTERS = {"docx": "MS Word 2007 XML", "rtf": "Rich Text Format", "doc": "Rich Text Format"}


def main():
    tool, pdf, expected = sys.argv[1:4]
    kind = sys.argv[4] if len(sys.argv) > 4 else "docx"
    infilter = FILTERS[kind]
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        print("LibreOffice not installed")
        return 77
    out = tempfile.mkdtemp(prefix="folvane-tables-")
    try:
        run = subprocess.run([tool, "--type", kind, "--out", out, pdf], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, timeout=300)
        docx = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + "." + kind)
        if run.returncode != 0 or not os.path.exists(docx):
            print(run.stdout.decode("utf-8", "replace"))
            print("conversion failed")
            return 1
        checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_docx_tables.py")
        return subprocess.run([sys.executable, checker, docx, expected, infilter], timeout=300).returncode
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

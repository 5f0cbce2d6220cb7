#!/usr/bin/env python3
"""Writes a 60-page text PDF for rtf-writer-benchmark: each page two
headings and paragraphs of plain text in two fonts.

  make_benchmark_pdf.py OUT.pdf
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from pdfwriter import document, text  # noqa: E402

WORDS = ("the office moved its archive to a shared drive last spring and every folder now carries the same "
         "names while the index is kept up to date weekly so that nobody loses a record again").split()


def page(n):
    content = text(72, 60, 18, "Chapter %d" % n, "F2")
    top = 100
    for p in range(6):
        for line in range(7):
            words = [WORDS[(n * 7 + p * 11 + line * 5 + i) % len(WORDS)] for i in range(12)]
            content += text(72, top, 11, " ".join(words))
            top += 14
        top += 12
        if p == 2:
            content += text(72, top, 14, "Section %d.%d" % (n, p), "F2")
            top += 24
    return {"content": content}


if __name__ == "__main__":
    document(sys.argv[1], [page(n) for n in range(1, 61)], (("F1", "TimesNewRomanPSMT"), ("F2", "Arial-BoldMT")))

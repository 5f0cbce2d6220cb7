#!/usr/bin/env python3
"""Writes a small text PDF from a plain-text source.

Source format: a line "# Title" is a heading, a line "=== page ===" starts a
new page, blank lines separate paragraphs; every other line is text, and the
lines of a paragraph are joined and wrapped to the page width. The PDF uses
the standard Helvetica fonts, so it embeds nothing and stays a few kilobytes.

usage: make_pdf.py SOURCE.txt OUTPUT.pdf
"""
import sys

# Advance widths of Helvetica for the printable ASCII characters (1/1000 em).
HELVETICA = [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
]

PAGE_W, PAGE_H = 612, 792
MARGIN = 72
BODY_SIZE, BODY_LEADING = 11, 15
HEAD_SIZE, HEAD_LEADING = 18, 26


def width(text, size):
    return sum(HELVETICA[ord(c) - 32] for c in text) * size / 1000.0


def wrap(text, size, limit):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if line and width(candidate, size) > limit:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def parse(source):
    pages, blocks, para = [], [], []

    def flush():
        if para:
            blocks.append(("p", " ".join(para)))
            para.clear()

    for raw in source.splitlines():
        line = raw.strip()
        if line == "=== page ===":
            flush()
            pages.append(blocks)
            blocks = []
        elif line.startswith("# "):
            flush()
            blocks.append(("h", line[2:]))
        elif not line:
            flush()
        else:
            para.append(line)
    flush()
    pages.append(blocks)
    return pages


def page_stream(blocks):
    out, y = [], PAGE_H - MARGIN
    for kind, text in blocks:
        if kind == "h":
            y -= HEAD_SIZE
            out.append("BT /F2 %d Tf %d %.1f Td (%s) Tj ET" % (HEAD_SIZE, MARGIN, y, escape(text)))
            y -= HEAD_LEADING - HEAD_SIZE
        else:
            for line in wrap(text, BODY_SIZE, PAGE_W - 2 * MARGIN):
                y -= BODY_LEADING
                out.append("BT /F1 %d Tf %d %.1f Td (%s) Tj ET" % (BODY_SIZE, MARGIN, y, escape(line)))
            y -= BODY_LEADING * 0.6
        if y < MARGIN:
            sys.exit("make_pdf.py: a page's text does not fit; start a new page earlier")
    return "\n".join(out).encode("latin-1")


def build(pages):
    objects = []  # bodies; object k + 1 is objects[k]
    n = len(pages)
    kids = " ".join("%d 0 R" % (5 + 2 * i) for i in range(n))
    objects.append(b"<< /Type /Catalog /Pages 2 0 R >>")
    objects.append(("<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, n)).encode())
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    for i, blocks in enumerate(pages):
        stream = page_stream(blocks)
        objects.append(("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
                        "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents %d 0 R >>"
                        % (PAGE_W, PAGE_H, 6 + 2 * i)).encode())
        objects.append(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
    data = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for k, body in enumerate(objects):
        offsets.append(len(data))
        data += b"%d 0 obj\n" % (k + 1) + body + b"\nendobj\n"
    xref = len(data)
    data += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        data += b"%010d 00000 n \n" % offset
    data += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="ascii") as source:
        pages = parse(source.read())
    with open(sys.argv[2], "wb") as output:
        output.write(build(pages))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Prints the words a converted document holds, one a line, in the order the
document stores them.

  document_words.py TYPE PATH

TYPE is the converter's output type (docx, doc, rtf, txt, pptx, xlsx, csv,
pages, numbers, key); PATH the document, or for csv the folder of its files.
Word prints a last line "textboxes N" with the number of text boxes it holds
(w:txbxContent, or v:textbox for a legacy one); the string of a text path
(aslant text) counts as the document's words. Templates' sample text
(iWork ghost text) is not the document's and is left out. Exit status 2 when
the document cannot be read.

  document_words.py --paragraphs TYPE PATH

prints the paragraphs instead (docx, doc, rtf, pages), one a line, in order:
their words joined by one space, a tab written as a tab; empty paragraphs
are left out.
"""
import csv
import io
import os
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
S = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
SF = "{http://developer.apple.com/namespaces/sf}"
V = "{urn:schemas-microsoft-com:vml}"


def numbered(names, prefix):
    pattern = re.compile(re.escape(prefix) + r"(\d+)\.xml$")
    found = [(int(m.group(1)), n) for n in names for m in [pattern.match(n)] if m]
    return [n for _, n in sorted(found)]


def paragraphs_text(root, para, texts, breaks):
    out = []
    for p in root.iter(para):
        parts = []
        for e in p.iter():
            if e.tag in texts and e.text:
                parts.append(e.text)
            elif e.tag in breaks:
                parts.append(" ")
        out.append("".join(parts))
    return out


def docx_paragraphs(path):
    """The text of every paragraph, a tab as a tab, and the number of text
    boxes."""
    with zipfile.ZipFile(path) as z:
        data = z.read("word/document.xml")
    root = ET.fromstring(data)
    # The words of aslant text stand in a text path's string, a paragraph
    # of their own after the paragraph whose run holds the shape.
    parent = {child: node for node in root.iter() for child in node}
    paths = {}
    for path in root.iter(V + "textpath"):
        owner = parent.get(path)
        while owner is not None and owner.tag != W + "p":
            owner = parent.get(owner)
        if path.get("string"):
            paths.setdefault(owner, []).append(path.get("string"))

    # A paragraph inside a text box is visited on its own, after the
    # paragraph that holds the box, whose text is its own without the box's.
    def own(p):
        for e in p:
            if e.tag == W + "p":
                continue
            yield e
            yield from own(e)

    out = []
    for p in root.iter(W + "p"):
        out.append("".join(e.text or "" if e.tag == W + "t" else "\t" if e.tag == W + "tab" else " "
                           for e in own(p) if e.tag in (W + "t", W + "tab", W + "br")))
        out.extend(paths.get(p, []))
    text = data.decode("utf-8")
    boxes = text.count("<w:txbxContent") + text.count("<v:textbox")
    return out, boxes


def docx_words(path):
    out, boxes = docx_paragraphs(path)
    return " ".join(out).split(), boxes


RTF_SKIP = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "listtable",
            "listoverridetable", "generator", "themedata", "datastore", "latentstyles", "xmlnstbl",
            "sp", "shprslt"}


def rtf_text(path):
    """The document's text: a paragraph ends in a line feed, a tab is a tab."""
    data = open(path, "rb").read().decode("latin-1")
    out = []
    stack = []  # per group: skipped
    skip = False
    uc = 1
    pending_skip = 0
    i = 0
    n = len(data)
    while i < n:
        c = data[i]
        if c == "{":
            stack.append((skip, uc))
            i += 1
            if data.startswith("\\*", i):
                # A shape's instructions hold its text (\shptxt); other
                # starred destinations are for readers that know them.
                skip = skip or not data.startswith("\\*\\shpinst", i)
            else:
                m = re.match(r"\\([a-z]+)", data[i:i + 40])
                if m and m.group(1) in RTF_SKIP:
                    skip = True
            continue
        if c == "}":
            skip, uc = stack.pop() if stack else (False, 1)
            i += 1
            continue
        if c == "\\":
            m = re.match(r"\\([a-zA-Z]+)(-?\d+)? ?", data[i:i + 64])
            if m:
                word, arg = m.group(1), m.group(2)
                i += len(m.group(0))
                if skip:
                    continue
                if word == "par":
                    out.append("\n")
                elif word == "tab":
                    out.append("\t")
                elif word in ("line", "cell", "row", "sect", "page"):
                    out.append(" ")
                elif word == "uc" and arg is not None:
                    uc = int(arg)
                elif word == "u" and arg is not None:
                    v = int(arg)
                    out.append(chr(v + 65536 if v < 0 else v))
                    pending_skip = uc
                continue
            nxt = data[i + 1:i + 2]
            if nxt == "'":
                if not skip:
                    if pending_skip:
                        pending_skip -= 1
                    else:
                        out.append(bytes([int(data[i + 2:i + 4], 16)]).decode("cp1252", "replace"))
                i += 4
                continue
            if not skip and nxt in ("\\", "{", "}"):
                out.append(nxt)
            elif not skip and nxt == "~":
                out.append(" ")
            i += 2
            continue
        if c in "\r\n":
            i += 1
            continue
        if not skip:
            if pending_skip:
                pending_skip -= 1
            else:
                out.append(c)
        i += 1
    return "".join(out)


def rtf_words(path):
    return rtf_text(path).split()


def pptx_words(path):
    out = []
    with zipfile.ZipFile(path) as z:
        for name in numbered(z.namelist(), "ppt/slides/slide"):
            root = ET.fromstring(z.read(name))
            out += paragraphs_text(root, A + "p", {A + "t"}, {A + "br"})
    return " ".join(out).split()


def xlsx_texts(path):
    """The text of every cell of every sheet, in sheet and cell order."""
    out = []
    with zipfile.ZipFile(path) as z:
        shared = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).iter(S + "si"):
                shared.append("".join(t.text or "" for t in si.iter(S + "t")))
        for name in numbered(z.namelist(), "xl/worksheets/sheet"):
            for c in ET.fromstring(z.read(name)).iter(S + "c"):
                kind = c.get("t")
                v = c.find(S + "v")
                if kind == "s" and v is not None:
                    out.append(shared[int(v.text)])
                elif kind == "inlineStr":
                    out.append("".join(t.text or "" for t in c.iter(S + "t")))
                elif v is not None and v.text:
                    out.append(v.text)
    return out


def xlsx_words(path):
    return " ".join(xlsx_texts(path)).split()


def csv_texts(path):
    """The fields of every CSV file of the folder, in page and row order."""
    csv.field_size_limit(1 << 30)  # a CSV field holds a whole long cell
    out = []
    names = sorted((n for n in os.listdir(path) if n.endswith(".csv")),
                   key=lambda n: [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", n)])
    for name in names:
        with open(os.path.join(path, name), encoding="utf-8-sig", newline="") as f:
            for row in csv.reader(f):
                out += row
    return out


def csv_words(path):
    return " ".join(csv_texts(path)).split()


def iwork_text(path, main):
    """The document's text: a paragraph starts with a line feed, a tab is a
    tab."""
    with zipfile.ZipFile(path) as z:
        data = z.read(main)
    out = []
    ghost = 0
    for event, e in ET.iterparse(io.BytesIO(data), events=("start", "end")):
        if e.tag == SF + "ghost-text":
            ghost += 1 if event == "start" else -1
            continue
        if event == "start":
            if e.tag == SF + "p":
                out.append("\n")
            elif e.tag == SF + "tab":
                out.append("\t")
            elif e.tag in (SF + "br", SF + "lnbr", SF + "t", SF + "s", SF + "n"):
                out.append(" ")
            continue
        if ghost:
            continue
        if e.tag == SF + "ct" and e.get("{http://developer.apple.com/namespaces/sfa}s") is not None:
            out.append(" " + e.get("{http://developer.apple.com/namespaces/sfa}s") + " ")
        elif e.tag == SF + "n" and e.get(SF + "v") is not None:
            out.append(" " + e.get(SF + "v") + " ")
        elif e.tag == SF + "span" and e.text:
            out.append(e.text)
        elif e.tag == SF + "p" and e.text:
            out.append(e.text)
        if e.tail and e.tag in (SF + "span", SF + "tab", SF + "br", SF + "lnbr", SF + "ct") and ghost == 0:
            out.append(e.tail)
    return "".join(out)


def iwork_words(path, main):
    return iwork_text(path, main).split()


def tidy(paragraph):
    """Words joined by one space, each tab kept as one tab."""
    return "\t".join(" ".join(part.split()) for part in paragraph.split("\t")).strip(" \t")


def paragraphs(kind, path):
    if kind == "docx":
        found = docx_paragraphs(path)[0]
    elif kind in ("rtf", "doc"):
        found = rtf_text(path).split("\n")
    elif kind == "pages":
        found = iwork_text(path, "index.xml").split("\n")
    else:
        raise ValueError("no paragraphs for type %s" % kind)
    return [t for t in (tidy(p) for p in found) if t.strip()]


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--paragraphs":
        try:
            found = paragraphs(sys.argv[2], sys.argv[3])
        except (OSError, KeyError, zipfile.BadZipFile, ET.ParseError, ValueError, IndexError) as error:
            print("cannot read %s: %s" % (sys.argv[3], error), file=sys.stderr)
            return 2
        sys.stdout.write("".join(p + "\n" for p in found))
        return 0
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    kind, path = sys.argv[1], sys.argv[2]
    boxes = None
    try:
        if kind == "docx":
            words, boxes = docx_words(path)
        elif kind in ("rtf", "doc"):
            words = rtf_words(path)
        elif kind == "txt":
            words = open(path, encoding="utf-8-sig").read().split()
        elif kind == "pptx":
            words = pptx_words(path)
        elif kind == "xlsx":
            words = xlsx_words(path)
        elif kind == "csv":
            words = csv_words(path)
        elif kind in ("pages", "numbers"):
            words = iwork_words(path, "index.xml")
        elif kind == "key":
            words = iwork_words(path, "index.apxl")
        else:
            print("unknown type %s" % kind, file=sys.stderr)
            return 2
    except (OSError, KeyError, zipfile.BadZipFile, ET.ParseError, ValueError, IndexError) as error:
        print("cannot read %s: %s" % (path, error), file=sys.stderr)
        return 2
    sys.stdout.write("".join(w + "\n" for w in words))
    if boxes is not None:
        sys.stdout.write("textboxes %d\n" % boxes)
    return 0


if __name__ == "__main__":
    sys.exit(main())

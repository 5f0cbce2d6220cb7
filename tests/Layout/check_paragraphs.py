#!/usr/bin/env python3
"""The typeset pages of tests/fixtures/parstart keep their paragraphs: each
fixture is converted on every flowing road and its paragraphs, read back
from the document, must be the ones the fixture script wrote beside it
(NAME.json), word for word and in order, no break missing or added. Plain
text must hold every word in order.

Usage: check_paragraphs.py CONVERTER FIXTURES_DIR [--roads NAME,...] [NAME...]
(--roads: only the roads of these --type values)

A paragraph of one letter alone is an initial set apart (a drop capital in
its text box): it is read as the start of the paragraph after it. CJK
paragraphs are compared as their text without blanks. A paragraph that runs
on into the next column is one (the fixture's "runs_on" names the pieces the
typeset columns cut).
"""
import glob
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from document_words import rtf_words  # noqa: E402

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
SF = "{http://developer.apple.com/namespaces/sf}"

# Road name, --type, more options, the paragraph reader (None: words only).
ROADS = [
    ("docx", "docx", [], "docx"),
    ("rtf", "rtf", [], "rtf"),
    ("doc", "doc", [], "rtf"),
    ("pages flowing", "pages", ["--flowing-text"], "pages"),
    ("txt", "txt", [], None),
]


def docx_paragraphs(path):
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("word/document.xml"))
    out = []
    for p in root.iter(W + "p"):
        if any(q is not p for q in p.iter(W + "p")):
            # An anchor paragraph: its text boxes' paragraphs come on their
            # own; its own runs are read here.
            own = [e for e in p if e.tag == W + "r"]
            text = "".join(t.text or "" for r in own for t in r if t.tag == W + "t")
        else:
            text = "".join((e.text or "") if e.tag == W + "t" else " " for e in p.iter()
                           if e.tag in (W + "t", W + "tab", W + "br"))
        out.append(text)
    return out


def pages_paragraphs(path):
    """The paragraphs in order, and the initials of shapes that hold nothing
    else, which Pages keeps apart from the body (in page groups, before
    it)."""
    with zipfile.ZipFile(path) as z:
        data = z.read("index.xml")
    out, shapes, held, current, ghost, shape = [], [], [], None, 0, 0
    for event, e in ET.iterparse(io.BytesIO(data), events=("start", "end")):
        if e.tag == SF + "ghost-text":
            ghost += 1 if event == "start" else -1
            continue
        if e.tag == SF + "drawable-shape":
            shape += 1 if event == "start" else -1
            if event == "start":
                held = []
            elif len(held) == 1 and len(held[0].strip()) == 1:
                shapes.append(held[0])
            else:
                out += held
            continue
        if e.tag == SF + "p":
            if event == "start":
                current = [e.text or ""] if not ghost else []
            else:
                (held if shape else out).append("".join(current or []))
                current = None
            continue
        if current is None or ghost:
            continue
        if event == "start":
            if e.tag in (SF + "tab", SF + "br", SF + "lnbr"):
                current.append(" ")
            continue
        if e.tag == SF + "span" and e.text:
            current.append(e.text)
        if e.tail and e.tag in (SF + "span", SF + "tab", SF + "br", SF + "lnbr"):
            current.append(e.tail)
    return out, shapes


# Put after every paragraph mark of an RTF file, read as a word.
PARAGRAPH_MARK = "QqParagraphMarkQq"


def marked_rtf(path):
    """A copy of the RTF file beside it with a word after each paragraph
    mark, so that its words tell where its paragraphs end."""
    with open(path, "rb") as f:
        data = f.read()
    marked = path + ".marked.rtf"
    with open(marked, "wb") as f:
        f.write(re.sub(rb"\\par(?![a-z]) ?", lambda m: b"\\par " + PARAGRAPH_MARK.encode() + b" ", data))
    return marked


def read_paragraphs(kind, path):
    """The document's paragraphs (lists of words) in order, and the initials
    it keeps apart from its flow."""
    floating = []
    if kind == "docx":
        texts = docx_paragraphs(path)
    elif kind == "rtf":
        texts = " ".join(rtf_words(marked_rtf(path))).split(PARAGRAPH_MARK)
    else:
        texts, shapes = pages_paragraphs(path)
        floating = [t.strip() for t in shapes if len(t.strip()) == 1 and t.strip().isalpha()]
    paragraphs = [t.split() for t in texts if t.split()]
    out = []
    initial = ""
    for words in paragraphs:
        if len(words) == 1 and len(words[0]) == 1 and words[0].isalpha():
            initial += words[0]
            continue
        if initial:
            words = [initial + words[0]] + words[1:]
            initial = ""
        out.append(words)
    if initial:
        out.append([initial])
    return out, floating


def shown(paragraph, cjk):
    text = "".join(paragraph) if cjk else " ".join(paragraph)
    return text if len(text) < 90 else text[:40] + " ... " + text[-40:]


def compare(name, road, expected, got, cjk, floating=()):
    """The differences between the expected paragraphs and got, as lines. An
    initial of floating (kept apart from the flow) stands for the first
    letter of a paragraph that lacks it."""
    floating = list(floating)
    for e, g in zip(expected, got):
        if e and g and e[0] != g[0] and e[0][1:] == g[0] and e[0][:1] in floating:
            floating.remove(e[0][:1])
            g[0] = e[0]
    if cjk:
        expected = ["".join(p) for p in expected]
        got = ["".join(p) for p in got]
    if expected == got:
        return []
    lines = ["%s, %s: %d paragraphs for %d" % (name, road, len(got), len(expected))]
    for k in range(max(len(expected), len(got))):
        e = expected[k] if k < len(expected) else None
        g = got[k] if k < len(got) else None
        if e != g:
            lines.append("  first difference at paragraph %d:" % (k + 1))
            lines.append("    page has: %s" % (shown(e, cjk) if e is not None else "(nothing)"))
            lines.append("    document: %s" % (shown(g, cjk) if g is not None else "(nothing)"))
            break
    return lines


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    converter, folder = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    roads = ROADS
    if args[:1] == ["--roads"] and len(args) >= 2:
        roads = [r for r in ROADS if r[1] in args[1].split(",")]
        args = args[2:]
    names = args or sorted(os.path.basename(p)[:-5] for p in glob.glob(os.path.join(folder, "*.json")))
    failures = []
    with tempfile.TemporaryDirectory(prefix="folvane-paragraphs-") as work:
        for road, kind, options, reader in roads:
            out = os.path.join(work, kind + "-".join(options))
            pdfs = [os.path.join(folder, n + ".pdf") for n in names]
            result = subprocess.run([converter, "--type", kind] + options + ["--out", out] + pdfs,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
            if result.returncode != 0:
                failures.append("%s: the converter failed: %s" % (road, result.stderr.decode(errors="replace")))
                continue
            for name in names:
                with open(os.path.join(folder, name + ".json"), encoding="utf-8") as f:
                    fixture = json.load(f)
                cjk = fixture["cjk"]
                expected = []
                for number, page in enumerate(fixture["pages"]):
                    # A paragraph that runs on into the next column is one.
                    runs_on = fixture.get("runs_on", [])
                    joined = set(runs_on[number]) if reader and number < len(runs_on) else set()
                    carried = False
                    for k, p in enumerate(page):
                        p = list(p) if not cjk else [p]
                        if carried:
                            expected[-1] = expected[-1] + p if not cjk else [expected[-1][0] + p[0]]
                        else:
                            expected.append(p)
                        carried = k in joined
                path = os.path.join(out, name + "." + kind)
                if reader is None:
                    with open(path, encoding="utf-8-sig") as f:
                        words = f.read().split()
                    want = [w for p in expected for w in p]
                    if cjk:
                        words, want = ["".join(words)], ["".join(want)]
                    if words != want:
                        failures.append("%s, %s: the words are not the page's, in its order" % (name, road))
                    continue
                got, floating = read_paragraphs(reader, path)
                failures += compare(name, road, expected, got, cjk, floating)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Word recall of the Word output on PDFs nobody here wrote: a benchmark run by
hand, not a test. It fetches pinned Debian documentation packages with
`apt-get download` into a work folder (nothing lands in the repository),
converts a page excerpt of one PDF from each with folvane-convert, and
compares words with pdftotext's words of the same pages:

- xml: the words of word/document.xml (runs, tabs and breaks as blanks);
- print: the words pdftotext reads from LibreOffice's PDF printout of it.

Recall is the share of the source's words (as a multiset) found again.
Words split by a hyphen at a line end are joined on both sides first. CJK
text has no blanks between words, so each CJK character counts as a word of
its own. pdftotext needs Debian's poppler-data to read CJK fonts.

usage: real_world_words.py [--tool PATH] [--work DIR] [--no-office]
"""
import argparse
import collections
import glob
import gzip
import html
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (package=version, PDF inside the package, first page, last page)
CASES = [
    ("ghostscript-doc=10.0.0~dfsg-11+deb12u9", "usr/share/doc/ghostscript/GS9_Color_Management.pdf", 3, 12),
    ("r-doc-pdf=4.2.2.20221110-2", "usr/share/R/doc/manual/R-intro.pdf", 7, 16),
    ("texlive-lang-cyrillic=2022.20230122-1", "usr/share/doc/texlive-doc/texlive/texlive-ru/texlive-ru.pdf", 3, 12),
    ("texlive-lang-cyrillic=2022.20230122-1", "usr/share/doc/texlive-doc/latex/lshort-russian/lshortru.pdf", 9, 18),
    ("texlive-lang-greek=2022.20230122-1", "usr/share/doc/texlive-doc/latex/teubner/teubner.pdf", 3, 12),
    ("texlive-lang-chinese=2022.20230122-1", "usr/share/doc/texlive-doc/texlive/texlive-zh-cn/texlive-zh-cn.pdf", 3, 12),
    ("texlive-lang-japanese=2022.20230122-1", "usr/share/doc/texlive-doc/texlive/texlive-ja/texlive-ja.pdf", 3, 12),
]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def fetch(spec, work):
    """The unpacked package folder, downloading the .deb once."""
    name, version = spec.split("=")
    target = os.path.join(work, name)
    if os.path.isdir(target):
        return target
    debs = glob.glob(os.path.join(work, "%s_*.deb" % name))
    if not debs:
        r = run(["apt-get", "download", spec], cwd=work)
        if r.returncode != 0:
            sys.exit("apt-get download %s failed: %s" % (spec, r.stderr.strip()))
        debs = glob.glob(os.path.join(work, "%s_*.deb" % name))
    run(["dpkg-deb", "-x", debs[0], target], check=True)
    return target


def source_pdf(folder, inner, work):
    path = os.path.join(folder, inner)
    if os.path.exists(path):
        return path
    if os.path.exists(path + ".gz"):
        out = os.path.join(work, os.path.basename(path))
        with gzip.open(path + ".gz", "rb") as src, open(out, "wb") as dst:
            shutil.copyfileobj(src, dst)
        return out
    sys.exit("%s not in the package" % inner)


CJK = re.compile("([\u1100-\u11ff\u2e80-\u33ff\u3400-\u4dbf\u4e00-\u9fff\uac00-\ud7af\uf900-\ufaff"
                 "\ufe30-\ufe4f\uff00-\uffef])")


def words(text):
    # Canonical equivalents (U+232A and U+3009, ...) are one character;
    # soft hyphens and the zero-width marks pdftotext puts between some
    # glyphs are no part of any word.
    text = re.sub("[\u00ad\u200b-\u200d\u2060\ufeff]", "", unicodedata.normalize("NFC", text))
    text = re.sub(r"(\w)-\s*\n\s*(\w)", r"\1\2", text)
    return [w for w in re.split(r"\s+", CJK.sub(r" \1 ", text)) if w]


def joined_lines(text):
    """A flowing paragraph keeps the source's line-end hyphens before a blank,
    which pdftotext removes: join them the same way."""
    return re.sub(r"(\w)-[ ]+(\w)", r"\1\2", text)


def document_text(docx):
    xml = zipfile.ZipFile(docx).read("word/document.xml").decode("utf-8")
    lines = []
    for para in re.findall(r"<w:p[ >].*?</w:p>", xml, re.S):
        parts = re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>|(<w:tab/>|<w:br/>)", para)
        lines.append("".join(t if t else " " for t, _ in parts))
    return joined_lines(html.unescape("\n".join(lines)))


def recall(reference, got):
    a, b = collections.Counter(reference), collections.Counter(got)
    return sum((a & b).values()) / max(sum(a.values()), 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/release/bin/folvane-convert"))
    parser.add_argument("--work", default="/tmp/folvane-real-world")
    parser.add_argument("--no-office", action="store_true")
    parser.add_argument("-v", action="store_true", help="list the first missing words")
    args = parser.parse_args()
    if run(["dpkg-query", "-W", "-f=${Status}", "poppler-data"]).stdout != "install ok installed":
        sys.exit("pdftotext needs poppler-data for the CJK files: apt-get install poppler-data")
    os.makedirs(args.work, exist_ok=True)
    out = os.path.join(args.work, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    rows = []
    for spec, inner, first, last in CASES:
        pdf = source_pdf(fetch(spec, args.work), inner, args.work)
        reference = words(run(["pdftotext", "-f", str(first), "-l", str(last), pdf, "-"]).stdout)
        r = run([args.tool, "--type", "docx", "--pages", "%d-%d" % (first, last), "--out", out, pdf])
        docx = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + ".docx")
        if r.returncode != 0 or not os.path.exists(docx):
            rows.append((os.path.basename(pdf), len(reference), None, None))
            continue
        xml_words = words(document_text(docx))
        printed = None
        if not args.no_office:
            profile = os.path.join(args.work, "office-profile")
            run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
                 "--infilter=MS Word 2007 XML", "--convert-to", "pdf", "--outdir", out, docx], timeout=600)
            printout = docx[:-5] + ".pdf"
            if os.path.exists(printout):
                printed = recall(reference, words(joined_lines(run(["pdftotext", printout, "-"]).stdout)))
        rows.append((os.path.basename(pdf), len(reference), recall(reference, xml_words), printed))
        if args.v:
            missing = list((collections.Counter(reference) - collections.Counter(xml_words)).elements())
            print("%s missing: %s" % (os.path.basename(pdf), " ".join(missing[:40])))

    print("%-28s %7s %8s %8s" % ("file", "words", "xml", "print"))
    for name, count, xml, printed in rows:
        fmt = lambda v: "failed" if v is None else "%.4f" % v
        print("%-28s %7d %8s %8s" % (name, count, fmt(xml), "-" if printed is None and args.no_office else fmt(printed)))


if __name__ == "__main__":
    main()

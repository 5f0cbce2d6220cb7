#!/usr/bin/env python3
"""How well the Word output keeps the source's typefaces: a benchmark run by
hand, not a test. On the Debian documentation PDFs of real_world_words.py,
plus a manual set in the standard Helvetica and Times fonts, it converts a
page excerpt to docx with folvane-convert and reports:

- spaced: the share of text runs whose character spacing (w:spacing) is above
  5 twips. A run is letter-spaced when its face is narrower than the PDF's,
  so a high share says the typeface was matched wrongly;
- f1: word F1 of the words pdftotext reads from LibreOffice's PDF printout of
  the document, against pdftotext's words of the same source pages (multiset
  precision and recall). Letter-spaced text comes apart in the printout.

usage: font_fidelity.py [--tool PATH] [--work DIR] [--no-office] [--only NAME ...]
"""
import argparse
import collections
import os
import re
import shutil
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import real_world_words as rw  # noqa: E402

CASES = rw.CASES + [
    # Set in the standard fonts, none embedded: Times body, Helvetica
    # headings, Courier code, Symbol and ZapfDingbats.
    ("python-reportlab-doc=3.6.12-1+deb12u1", "usr/share/doc/python-reportlab-doc/reportlab-userguide.pdf", 10, 19),
    # Set in TeX Gyre Heros, the Helvetica clone, embedded.
    ("texlive-fonts-recommended-doc=2022.20230122-3", "usr/share/doc/texlive-doc/fonts/marvosym/marvosym-doc.pdf", 1, 12),
]

RUN = re.compile(r"<w:r>(.*?)</w:r>", re.S)
SPACING = re.compile(r'<w:spacing w:val="(-?\d+)"')


def spaced_share(docx):
    xml = zipfile.ZipFile(docx).read("word/document.xml").decode("utf-8")
    runs = spaced = 0
    for body in RUN.findall(xml):
        if not re.search(r"<w:t>[^<]*\S", body):
            continue
        runs += 1
        m = SPACING.search(body)
        if m and int(m.group(1)) > 5:
            spaced += 1
    return spaced / max(runs, 1), runs


def f1(reference, got):
    a, b = collections.Counter(reference), collections.Counter(got)
    hit = sum((a & b).values())
    precision = hit / max(sum(b.values()), 1)
    recall = hit / max(sum(a.values()), 1)
    return 0.0 if hit == 0 else 2 * precision * recall / (precision + recall)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(rw.ROOT, "build/release/bin/folvane-convert"))
    parser.add_argument("--work", default="/tmp/folvane-font-fidelity")
    parser.add_argument("--no-office", action="store_true")
    parser.add_argument("--only", nargs="*", help="the cases whose PDF file name contains one of these")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    out = os.path.join(args.work, "out")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    rows = []
    docs = []
    for spec, inner, first, last in CASES:
        if args.only and not any(o in os.path.basename(inner) for o in args.only):
            continue
        pdf = rw.source_pdf(rw.fetch(spec, args.work), inner, args.work)
        reference = rw.words(rw.run(["pdftotext", "-f", str(first), "-l", str(last), pdf, "-"]).stdout)
        r = rw.run([args.tool, "--type", "docx", "--pages", "%d-%d" % (first, last), "--out", out, pdf])
        docx = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0] + ".docx")
        if r.returncode != 0 or not os.path.exists(docx):
            rows.append([os.path.basename(pdf), None, 0, None])
            continue
        share, runs = spaced_share(docx)
        rows.append([os.path.basename(pdf), share, runs, None])
        docs.append((len(rows) - 1, docx, reference))

    if not args.no_office and docs:
        # One LibreOffice start for every document.
        profile = os.path.join(args.work, "office-profile")
        rw.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
                "--infilter=MS Word 2007 XML", "--convert-to", "pdf", "--outdir", out] + [d for _, d, _ in docs],
               timeout=1800)
        for index, docx, reference in docs:
            printout = docx[:-5] + ".pdf"
            if os.path.exists(printout):
                printed = rw.words(rw.joined_lines(rw.run(["pdftotext", printout, "-"]).stdout))
                rows[index][3] = f1(reference, printed)

    print("%-28s %7s %8s %8s" % ("file", "runs", "spaced", "f1"))
    total_runs = total_spaced = 0
    for name, share, runs, score in rows:
        fmt = lambda v: "failed" if v is None else "%.4f" % v
        print("%-28s %7d %8s %8s" % (name, runs, fmt(share), "-" if args.no_office else fmt(score)))
        if share is not None:
            total_runs += runs
            total_spaced += share * runs
    print("%-28s %7d %8.4f" % ("all", total_runs, total_spaced / max(total_runs, 1)))


if __name__ == "__main__":
    main()

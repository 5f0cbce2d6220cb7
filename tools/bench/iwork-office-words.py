#!/usr/bin/env python3
"""Word recall of Pages and Keynote output as LibreOffice prints it, on the
two-page Debian reference card (ruled tables in three columns): a benchmark
run by hand, not a test. The package is fetched with `apt-get download` into
the work folder (nothing lands in the repository); the card is converted
with folvane-convert, printed by LibreOffice (tests/Support/office.py, one
call per type) and read back with pdftotext. Recall is the share of the
source's words (as a multiset) found again. With --shots DIR it also writes
page pictures of the source and of both printouts.

usage: iwork-office-words.py [--tool PATH] [--work DIR] [--shots DIR]
"""
import argparse
import collections
import glob
import gzip
import os
import re
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CARD = "usr/share/doc/debian-refcard/refcard-en-a4.pdf.gz"
TYPES = (("pages", "Apple Pages"), ("key", "Apple Keynote"))


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def words(pdf):
    text = run(["pdftotext", pdf, "-"]).stdout
    text = re.sub("[\u00ad\u200b-\u200d\u2060\ufeff]", "", unicodedata.normalize("NFKC", text))
    text = re.sub(r"(\w)-\s*\n\s*(\w)", r"\1\2", text)
    return [w for w in re.split(r"\s+", text) if w]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/release/bin/folvane-convert"))
    parser.add_argument("--work", default="/tmp/folvane-iwork-office")
    parser.add_argument("--shots")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    source = os.path.join(args.work, "refcard.pdf")
    if not os.path.exists(source):
        if not glob.glob(os.path.join(args.work, "debian-refcard_*.deb")):
            r = run(["apt-get", "download", "debian-refcard"], cwd=args.work)
            if r.returncode:
                sys.exit("apt-get download debian-refcard failed: " + r.stderr.strip())
        deb = glob.glob(os.path.join(args.work, "debian-refcard_*.deb"))[0]
        run(["dpkg-deb", "-x", deb, os.path.join(args.work, "pkg")], check=True)
        with gzip.open(os.path.join(args.work, "pkg", CARD)) as f, open(source, "wb") as out:
            out.write(f.read())
    expected = collections.Counter(words(source))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        run(["pdftoppm", "-r", "45", "-gray", "-png", source, os.path.join(args.shots, "refcard-source")], check=True)
    for kind, office_filter in TYPES:
        out = os.path.join(args.work, kind)
        os.makedirs(out, exist_ok=True)
        r = run([args.tool, "--type", kind, "--out", out, source])
        if r.returncode:
            sys.exit("%s: conversion failed: %s" % (kind, r.stderr.strip()))
        document = os.path.join(out, "refcard." + kind)
        printed = os.path.join(out, "printed")
        run(["python3", os.path.join(ROOT, "tests/Support/office.py"), "convert", "--filter", office_filter,
             "--format", "pdf", "--outdir", printed, "--work", os.path.join(args.work, "office"), document], check=True)
        pdf = os.path.join(printed, "refcard.pdf")
        got = collections.Counter(words(pdf))
        print("%-5s recall %.4f (%d of %d words)" % (kind, sum((expected & got).values()) / sum(expected.values()),
                                                   sum((expected & got).values()), sum(expected.values())))
        if args.shots:
            run(["pdftoppm", "-r", "45", "-gray", "-png", pdf, os.path.join(args.shots, "refcard-%s" % kind)], check=True)


if __name__ == "__main__":
    main()

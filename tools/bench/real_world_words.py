#!/usr/bin/env python3
"""Word recall of the Word output on PDFs nobody here wrote: a benchmark run by
hand, not a test. It fetches pinned Debian documentation packages with
`apt-get download` into a work folder (nothing lands in the repository),
converts a page excerpt of one PDF from each with folvane-convert, and
compares words with pdftotext's words of the same pages:

- xml: the words of word/document.xml (runs, tabs and breaks as blanks);
- print: the words pdftotext reads from LibreOffice's PDF printout of it.

With --types T,... (or --types all) the other output types are read too,
each from its own text: RTF and .doc by their control words, plain text as
it is, PowerPoint slides' runs, every cell of every sheet of an Excel
workbook (numbers as written), every CSV file, and the iWork packages
through libetonyek's raw dumps (pages2raw, numbers2raw, key2raw). Only Word has a
print column.

Recall is the share of the source's words (as a multiset) found again.
Words split by a hyphen at a line end are joined on both sides first. CJK
text has no blanks between words, so each CJK character counts as a word of
its own. Leader dots (full stops, middle dots, one- and two-dot leaders,
ellipses and their full-width forms) are no words on either side: a token
made only of them is left out, and a row of three or more that a reader
prints against a title or page number parts it from them. A table of
contents' leader is a row of them in the PDF and a dotted tab stop in the
output. pdftotext needs Debian's poppler-data to read CJK fonts.

usage: real_world_words.py [--tool PATH] [--work DIR] [--no-office] [--types T,...|all]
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


# A token of these alone is a leader's dots, not a word; so is a row of
# three or more within a token.
LEADER_DOTS = "[.\u00b7\u2024\u2025\u2026\u2027\u2219\u22c5\u22ef\u30fb\uff0e\uff65]"
LEADER = re.compile(LEADER_DOTS + "+")
LEADER_ROW = re.compile(LEADER_DOTS + "{3,}")


def words(text):
    # Canonical equivalents (U+232A and U+3009, ...) are one character;
    # soft hyphens and the zero-width marks pdftotext puts between some
    # glyphs are no part of any word.
    text = re.sub("[\u00ad\u200b-\u200d\u2060\ufeff]", "", unicodedata.normalize("NFC", text))
    text = re.sub(r"(\w)-\s*\n\s*(\w)", r"\1\2", text)
    text = LEADER_ROW.sub(" ", text)
    return [w for w in re.split(r"\s+", CJK.sub(r" \1 ", text)) if w and not LEADER.fullmatch(w)]


def joined_lines(text):
    """A flowing paragraph keeps the source's line-end hyphens before a blank,
    which pdftotext removes: join them the same way."""
    return re.sub(r"(\w)-[ ]+(\w)", r"\1\2", text)


def document_text(docx):
    xml = zipfile.ZipFile(docx).read("word/document.xml").decode("utf-8")
    lines = []
    for para in re.findall(r"<w:p[ >].*?</w:p>", xml, re.S):
        # Aslant text is a text path whose string holds its words.
        parts = re.findall(r"<w:t(?: [^>]*)?>([^<]*)</w:t>|(<w:tab/>|<w:br/>)|<v:textpath [^>]*string=\"([^\"]*)\"",
                           para)
        lines.append("".join(t if t else " %s " % s if s else " " for t, _, s in parts))
    return joined_lines(html.unescape("\n".join(lines)))


ALL_TYPES = ["docx", "doc", "rtf", "txt", "pptx", "xlsx", "xlsx:1", "csv", "csv:1", "pages", "numbers", "key"]


def rtf_text(path):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    # Destinations (font and colour tables, pictures, style sheet, field
    # instructions, shape properties) hold no page text; a text box's words
    # stand inside a starred shape group, so not every starred group goes.
    for opener in (r"\\fonttbl", r"\\colortbl", r"\\stylesheet", r"\\info", r"\\pict", r"\\listtable",
                   r"\\listoverridetable", r"\\sn", r"\\sv", r"\\\*\\fldinst", r"\\\*\\panose", r"\\\*\\generator"):
        text = strip_group(text, opener)
    text = re.sub(r"\\u(-?\d+) ?\??", lambda m: chr(int(m.group(1)) % 65536), text)
    raw = re.sub(r"\\'([0-9a-fA-F]{2})", lambda m: "\x00%02x" % int(m.group(1), 16), text)
    raw = re.sub(r"(?:\x00[0-9a-f]{2})+", lambda m: bytes(int(h, 16) for h in m.group(0).split("\x00")[1:])
                 .decode("gbk", "replace"), raw)
    raw = re.sub(r"\\(par|line|tab|cell|row|sect|page)(?![a-z])-?\d* ?", " \n", raw)
    raw = re.sub(r"\\[a-zA-Z]+-?\d* ?", "", raw)
    raw = raw.replace("\\{", "{").replace("\\}", "}").replace("\\\\", "\\")
    return joined_lines(re.sub(r"(?<!\\)[{}]", "", raw))


def strip_group(text, opener):
    """Removes every group that starts with OPENER (a regex), nested braces included."""
    out, pos = [], 0
    for m in re.finditer(r"\{" + opener, text):
        if m.start() < pos:
            continue
        depth, i = 0, m.start()
        while i < len(text):
            c = text[i]
            if c == "\\":
                i += 2
                continue
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    break
            i += 1
        out.append(text[pos:m.start()])
        pos = i + 1
    out.append(text[pos:])
    return " ".join(out)


def xml_texts(data, tag):
    return [html.unescape(t) for t in re.findall(r"<%s(?: [^>]*)?>([^<]*)</%s>" % (tag, tag), data)]


def pptx_text(path):
    z = zipfile.ZipFile(path)
    out = []
    for name in sorted(n for n in z.namelist() if re.match(r"ppt/slides/slide\d+\.xml$", n)):
        xml = z.read(name).decode("utf-8")
        for para in re.findall(r"<a:p>.*?</a:p>|<a:p .*?</a:p>", xml, re.S):
            out.append("".join(xml_texts(para, "a:t")))
    return joined_lines("\n".join(out))


def xlsx_text(path):
    z = zipfile.ZipFile(path)
    shared = []
    if "xl/sharedStrings.xml" in z.namelist():
        xml = z.read("xl/sharedStrings.xml").decode("utf-8")
        shared = ["".join(xml_texts(si, "t")) for si in re.findall(r"<si>.*?</si>", xml, re.S)]
    out = []
    for name in sorted(n for n in z.namelist() if re.match(r"xl/worksheets/sheet\d+\.xml$", n)):
        xml = z.read(name).decode("utf-8")
        for attrs, body in re.findall(r"<c((?: [^>]*[^/])?)>(.*?)</c>", xml, re.S):
            value = re.search(r"<v>([^<]*)</v>", body)
            if 't="s"' in attrs and value:
                out.append(shared[int(value.group(1))])
            elif 't="inlineStr"' in attrs:
                out.append("".join(xml_texts(body, "t")))
            elif value:
                out.append(html.unescape(value.group(1)))
    return joined_lines("\n".join(out))


def csv_text(folder):
    import csv
    out = []
    for name in sorted(glob.glob(os.path.join(folder, "*.csv"))):
        with open(name, encoding="utf-8-sig", errors="replace", newline="") as f:
            for row in csv.reader(f):
                out.extend(row)
    return joined_lines("\n".join(out))


def output_text(kind, path):
    """The text of one output of KIND (a docx, rtf, ... file or a csv folder)."""
    if kind == "docx":
        return document_text(path)
    if kind in ("doc", "rtf"):
        return rtf_text(path)
    if kind == "txt":
        with open(path, encoding="utf-8-sig", errors="replace") as f:
            return joined_lines(f.read())
    if kind == "pptx":
        return pptx_text(path)
    if kind == "xlsx":
        return xlsx_text(path)
    if kind == "csv":
        return csv_text(path)
    return iwork_text(kind, path)


# The calls of libetonyek's raw dump that part words: text runs join, these don't.
RAW_BREAKS = re.compile(r"^(open|close)(Paragraph|TableCell|TableRow|Frame|Group)|^insert(Space|Tab|LineBreak)")


def iwork_text(kind, path):
    # numbers2text prints nothing of a sheet's cells, so every iWork type is
    # read from the raw dump of the document as the library reads it.
    raw = run(["%s2raw" % kind, path]).stdout
    out = []
    for line in raw.splitlines():
        line = line.strip()
        m = re.match(r"^insertText\((?:text: )?(.*)\)$", line)
        if m:
            out.append(m.group(1))
        elif RAW_BREAKS.match(line):
            out.append("\n")
    return joined_lines("".join(out))


def recall(reference, got):
    a, b = collections.Counter(reference), collections.Counter(got)
    return sum((a & b).values()) / max(sum(a.values()), 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(ROOT, "build/release/bin/folvane-convert"))
    parser.add_argument("--work", default="/tmp/folvane-real-world")
    parser.add_argument("--no-office", action="store_true")
    parser.add_argument("-v", action="store_true", help="list the first missing words")
    parser.add_argument("--types", default="docx",
                        help="comma-separated output types (TYPE:1 for a spreadsheet's method 1), or all")
    args = parser.parse_args()
    types = ALL_TYPES if args.types == "all" else args.types.split(",")
    if types != ["docx"]:
        return other_types(args, types)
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


def other_types(args, types):
    """Recall of the words of each type's own text, a table of files x types."""
    os.makedirs(args.work, exist_ok=True)
    out = os.path.join(args.work, "out-types-%d" % os.getpid())
    table = []
    for spec, inner, first, last in CASES:
        pdf = source_pdf(fetch(spec, args.work), inner, args.work)
        reference = words(run(["pdftotext", "-f", str(first), "-l", str(last), pdf, "-"]).stdout)
        row = [os.path.basename(pdf), len(reference)]
        for t in types:
            kind, _, method = t.partition(":")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            extra = ["--detect-method", method] if method else []
            r = run([args.tool, "--type", kind, "--pages", "%d-%d" % (first, last), "--out", out] + extra + [pdf])
            made = glob.glob(os.path.join(out, "*"))
            if r.returncode != 0 or len(made) != 1:
                row.append(None)
                continue
            got = words(output_text(kind, made[0]))
            row.append(recall(reference, got))
            if args.v:
                missing = list((collections.Counter(reference) - collections.Counter(got)).elements())
                print("%s %s missing: %s" % (row[0], t, " ".join(missing[:30])))
        table.append(row)
    shutil.rmtree(out, ignore_errors=True)
    print("%-24s %6s " % ("file", "words") + " ".join("%8s" % t for t in types))
    for row in table:
        print("%-24s %6d " % (row[0][:24], row[1]) +
              " ".join("%8s" % ("failed" if v is None else "%.4f" % v) for v in row[2:]))
    means = [sum(r[2 + i] or 0 for r in table) / len(table) for i in range(len(types))]
    print("%-24s %6s " % ("mean", "") + " ".join("%8.4f" % m for m in means))


if __name__ == "__main__":
    main()

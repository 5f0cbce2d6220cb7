#!/usr/bin/env python3
"""A spreadsheet keeps every word of its pages: the words of every sheet
and cell of an xlsx file, and of every CSV file, are the words of the
plain-text output of the same PDF, by both table methods, with and without
--one-sheet. --tables-only keeps only table words: its words are among the
page's, and the xlsx and CSV forms hold the same ones.

Usage: check_every_word.py CONVERTER FIXTURES_DIR [--all] [PDF...]
Every PDF under FIXTURES_DIR is checked (or only the PDFs named); a file
whose plain-text conversion fails (encrypted, damaged on purpose) has no
words to compare and is skipped. A file slow on purpose whose folder holds
its reduced form (reduced/NAME, the same roads on a tenth of the work, see
ReducedFixtureTest) is checked by that form, unless --all is given: the
whole forms' hundred thousand words cost a minute of processor time here,
and their time and memory are the hostile tests' to check. Each option
set is one converter run over all files, so the check costs a few
converter starts, not hundreds.

Words are compared as multisets after this normalisation, which is what a
reader would call "the same words":
- words are the runs of text between white space: a cell boundary, a CSV
  comma or a line break is white space, like the gaps of the text file;
- a word that reads as a number counts by its value ("1,234.50", "1234.5",
  "+7" and "7" are one word), since spreadsheets store numbers as values
  and write them back in their own form;
- letters are compared in Unicode NFKC form, so a ligature glyph and its
  letters are the same word;
- the spreadsheets join words that stand closer than a blank, where the
  plain text keeps layout's words apart; on the few fixtures in JOINED
  (a kerned logo, a word drawn in pieces) the named words, run together
  from the text's words, are those words. Everywhere else, and for every
  other word, a word run together is a difference, as is a lost, doubled
  or changed one; the same for the few words of SPLIT, which the text holds
  whole and the sheets in pieces (an initial set apart).
"""
import collections
import decimal
import glob
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

# The cell texts of a workbook and of a CSV folder are read as the other
# document tests read them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from document_words import csv_texts, xlsx_texts  # noqa: E402

NUMBER = re.compile(r"^[+-]?(\d{1,3}(,\d{3})+|\d*)(\.\d*)?%?$")


def normal_word(word):
    word = unicodedata.normalize("NFKC", word)
    if NUMBER.match(word) and any(ch.isdigit() for ch in word):
        percent = word.endswith("%")
        digits = word.rstrip("%").replace(",", "")
        try:
            value = decimal.Decimal(digits)
        except decimal.InvalidOperation:
            return word
        if percent:
            value /= 100
        return "#" + format(value.normalize(), "f")
    return word


def words_of(texts):
    bag = collections.Counter()
    for text in texts:
        for word in text.split():
            bag[normal_word(word)] += 1
    return bag


def txt_texts(path):
    with open(path, encoding="utf-8-sig") as f:
        return [f.read()]


def convert(tool, pdfs, out, options):
    """Runs one conversion of all pdfs; returns {pdf: output path} of those
    converted."""
    os.makedirs(out)
    run = subprocess.run([tool] + options + ["--out", out] + pdfs, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, universal_newlines=True)
    done = {}
    for line in run.stdout.splitlines():
        m = re.match(r"converted: (.*\.pdf) -> (.*)$", line)
        if m:
            done[m.group(1)] = m.group(2)
    return done


# Fixtures (under the fixtures folder) whose spreadsheets rightly join words
# the plain text keeps apart, with the joined words: pieces that touch or
# overlap on the page make one word in a cell.
JOINED = {
    # "Hel" and "lo" drawn as two strings, the second starting where the
    # first ends.
    "capture/text.pdf": {"Hello"},
    # Eight "g"s, each drawn as a string of its own, touching (filled,
    # stroked and clipped).
    **{"hostile/%s%s.pdf" % (folder, name): {"gggggggg"}
       for folder in ("", "reduced/") for name in ("heavy-glyph", "heavy-glyph-stroke", "heavy-glyph-clip")},
    # The same glyphs with spikes reaching past the page, and the fuzzer's
    # mutant they were written from; three 150-point ones a row.
    **{"hostile/%s.pdf" % name: {"gggggggg"} for name in ("far-glyph", "far-glyph-twin", "farthest-glyph")},
    "fuzz/oom-far-glyph-mutant.pdf": {"gggggggg"},
    "hostile/big-glyph.pdf": {"ggg"},
    # LibreOffice's table of contents: each entry's dot leader is drawn
    # touching the title before it and the page number after it.
    "typeset/contents.pdf": {"%s%s%s" % (title, "." * dots, page) for title, dots, page in (
        ("Introduction", 148, "1"), ("program", 127, "3"), ("options", 123, "4"), ("data", 125, "7"),
        ("scales", 120, "12"), ("legends", 127, "15"), ("Terminals", 150, "21"), ("files", 135, "23"),
        ("windows", 125, "28"), ("Index", 155, "131"))},
    # The TeX logo: "L", a raised "A" kerned back over it, "TE", a lowered "X".
    "xlsx/statistics.pdf": {"LATEX"},
    "xlsx/statistics-ruled.pdf": {"LATEX"},
    # Note marks, exponents and subscripts set touching their words.
    **{"raised/marks-%d.pdf" % size: {"known1", "see.2", "H2O", "mc2", "footnote3"} for size in (11, 9)},
}

# The other way round: words the plain text writes whole that the sheets
# hold in pieces. An initial set apart (a drop capital, in a text box of its
# own) starts its word in the text; a sheet keeps it in a cell of its own.
SPLIT = {
    "engine/text.pdf": {"Drop"},
    "parstart/drop-cap.pdf": {"Quivohul"},
}


def note_marked(name):
    """The words of a typeset page that carry a note mark (a raised numeral,
    (R), (TM)) set against them, as the page's document holds them."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "justify",
                        name + ".paragraphs.txt")
    with open(path, encoding="utf-8") as f:
        words = f.read().split()
    return {normal_word(w) for w in words if re.search(r"[^\d\W](\d+|\u00ae|\u2122)$", w)}


# A note mark stands a sliver from its word: the spreadsheets join the two
# as the page sets them, the plain text keeps them apart.
JOINED.update({"justify/%s.pdf" % name: note_marked(name) for name in ("notes-10", "notes-11")})


def run_together(missing, extra, joined):
    """Takes out of both bags the words in joined that the sheet holds (in
    extra) and the text has in pieces (in missing); what is left is a real
    difference."""
    for word in sorted(list(extra.elements()), key=len, reverse=True):
        if extra[word] == 0 or word not in joined:
            continue
        taken = spell(word, missing)
        if taken is not None:
            extra[word] -= 1
            for part in taken:
                missing[part] -= 1
    return +missing, +extra


def spell(word, parts):
    """Two or more words of parts (a bag) that spell word in order, or None;
    a number counts by its digits. Positions that lead nowhere are
    remembered, so a word costs at most its length squared."""
    spellings = {}
    for part, count in parts.items():
        if count > 0:
            spellings.setdefault(part[1:] if part.startswith("#") else part, []).append(part)
    dead = set()

    def search(at, used):
        if at == len(word):
            return [] if len(used) > 1 else None
        if at in dead:
            return None
        for end in range(len(word), at, -1):
            for part in spellings.get(word[at:end], ()):
                if used.count(part) >= parts[part]:
                    continue
                rest = search(end, used + [part])
                if rest is not None:
                    return [part] + rest
        dead.add(at)
        return None

    return search(0, [])


def same_words(expected, got, joined=frozenset(), split=frozenset()):
    if expected == got:
        return ""
    missing, extra = expected - got, got - expected
    # Run-together words are a few per page; thousands of differences are
    # lost words, and looking for spellings among them would take long.
    if joined and sum(missing.values()) + sum(extra.values()) <= 2000:
        missing, extra = run_together(missing, extra, joined)
    if split and sum(missing.values()) + sum(extra.values()) <= 2000:
        extra, missing = run_together(extra, missing, split)
    return difference(missing, extra)


def difference(missing, extra):
    parts = []
    if missing:
        parts.append("missing %d: %s" % (sum(missing.values()), " ".join(sorted(missing.elements())[:12])))
    if extra:
        parts.append("extra %d: %s" % (sum(extra.values()), " ".join(sorted(extra.elements())[:12])))
    return "; ".join(parts)


SHEETS = [
    ("xlsx --detect-method 1", ["--type", "xlsx", "--detect-method", "1"], xlsx_texts),
    ("xlsx --detect-method 1 --one-sheet", ["--type", "xlsx", "--detect-method", "1", "--one-sheet"], xlsx_texts),
    ("csv --detect-method 1", ["--type", "csv", "--detect-method", "1"], csv_texts),
    ("csv --detect-method 1 --one-sheet", ["--type", "csv", "--detect-method", "1", "--one-sheet"], csv_texts),
    ("xlsx", ["--type", "xlsx"], xlsx_texts),
    ("xlsx --one-sheet", ["--type", "xlsx", "--one-sheet"], xlsx_texts),
    ("csv", ["--type", "csv"], csv_texts),
    ("csv --one-sheet", ["--type", "csv", "--one-sheet"], csv_texts),
]
TABLES_ONLY = [
    ("xlsx --detect-method 1 --tables-only", ["--type", "xlsx", "--detect-method", "1", "--tables-only"], xlsx_texts),
    ("csv --detect-method 1 --tables-only", ["--type", "csv", "--detect-method", "1", "--tables-only"], csv_texts),
]


def joined_words(fixtures, pdf, table=None):
    table = JOINED if table is None else table
    return table.get(os.path.relpath(pdf, os.path.abspath(fixtures)).replace(os.sep, "/"), frozenset())


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    tool, fixtures = sys.argv[1], sys.argv[2]
    rest = sys.argv[3:]
    whole = "--all" in rest
    rest = [a for a in rest if a != "--all"]
    pdfs = [os.path.abspath(p) for p in rest] or sorted(
        os.path.abspath(p) for p in glob.glob(os.path.join(fixtures, "**", "*.pdf"), recursive=True))
    if not whole and not rest:
        pdfs = [p for p in pdfs if not os.path.exists(os.path.join(os.path.dirname(p), "reduced", os.path.basename(p)))]
    failures = []
    with tempfile.TemporaryDirectory(prefix="folvane-words-") as work:
        plain = convert(tool, pdfs, os.path.join(work, "txt"), ["--type", "txt"])
        checked = [p for p in pdfs if p in plain]
        expected = {p: words_of(txt_texts(plain[p])) for p in checked}
        tables_only = {}
        for k, (label, options, read) in enumerate(SHEETS + TABLES_ONLY):
            done = convert(tool, checked, os.path.join(work, "sheet%d" % k), options)
            for pdf in checked:
                if pdf not in done:
                    failures.append("%s: %s failed where txt converted" % (pdf, label))
                    continue
                got = words_of(read(done[pdf]))
                if (label, options, read) in TABLES_ONLY:
                    too_many = got - expected[pdf]
                    if too_many:
                        failures.append("%s: %s: words not on the page: %s" % (
                            pdf, label, " ".join(sorted(too_many.elements())[:12])))
                    if read is xlsx_texts:
                        tables_only[pdf] = got
                    elif pdf in tables_only and same_words(tables_only[pdf], got):
                        failures.append("%s: tables only, xlsx and csv differ: %s" % (
                            pdf, same_words(tables_only[pdf], got)))
                    continue
                differs = same_words(expected[pdf], got, joined_words(fixtures, pdf),
                                     joined_words(fixtures, pdf, SPLIT))
                if differs:
                    failures.append("%s: %s: %s" % (pdf, label, differs))
        print("%d files checked, %d skipped (txt failed)" % (len(checked), len(pdfs) - len(checked)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

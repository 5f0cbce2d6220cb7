#!/usr/bin/env python3
"""Folvane's benchmarks behind one driver. Benchmarks are run by hand, never
as tests: their figures depend on the machine. Pin them to quiet cores
(`taskset -c 2,3 tools/bench/bench.py ...`) and say so beside the figures.

Every conversion is one process of a release folvane-convert; without
--build the driver configures and builds build/release first.

  table [--build DIR]...   the speed and memory table of every road: each text
                           road x `mutool draw -F stext` on a 113-page set of
                           14 Debian manual excerpts and on each excerpt (best
                           of three, paired in the same run), peak memory on
                           the set nine times over (1,017 pages), page images
                           at --dpi 96 x `mutool draw` at the same pixel size,
                           and docx --ocr seconds a page on one core. Given
                           two builds, every cell shows both (before / after).
  images [--build DIR]...  every page-image type on the 113-page set: user+sys
                           CPU x `mutool draw` at the same pixel size (best of
                           three, paired in each round), peak memory, and the
                           hostile page drawn at the pixel cap.
  image-files --build A --build B
                           converts every fixture and the 113-page set to every
                           page-image type with both builds and compares the
                           files: bytes, else decoded pixels and metadata.
  parts --build A --build B [--types T,...] [--options "OPTS"]... [--whole-set]
                           converts every fixture and two Debian manuals to
                           every package type with both builds and compares
                           the packages part by part (entry list and order,
                           each part's bytes with dates and generated ids
                           masked); csv compares the folders file by file;
                           each --options string is one more round. Prints
                           the packages' sizes per type too (sum over the
                           files, and the one that grew most); --whole-set
                           adds the 113-page set.
  capture-growth [--build DIR]... [--type T]... [--sizes N,...]
                           the time of pages of N drawn items as the capture
                           and its filters take them: one image XObject drawn
                           N times, N inline images and N stroked rectangles
                           (the hostile fixtures' pages), N from 5,000 to
                           80,000 by doublings, user+sys CPU best of three
                           (default type txt), and the growth of each
                           doubling (at most 2.2 x is near-linear).
  docx-speed [N...]        Word output time and memory on generated text PDFs
                           of N pages, beside mutool stext.
  keynote | pages | numbers | pptx
                           pages per second of one package type on a
                           generated 50-page document (and the size of its
                           main part).
  ocr [FILE.pdf] [ROUNDS]  the OCR road against the tesseract program (one
                           thread) on the same 288-dpi rasters of a 20-page
                           scan: pages per second on one core and on every
                           core the benchmark may use, the share of cores x
                           tesseract's rate reached, and whether the Word
                           documents of both runs are the same bytes.
  start [ROUNDS] [--type T]...
                           a job's fixed cost: user+sys CPU and wall seconds
                           of a one-page job of each type (default docx; best
                           of ROUNDS, default 5) beside `mutool draw -F stext`.
  ocr-roads [FILE.pdf] [TYPE...]
                           the OCR road of each type beside the Word road on a
                           50-page scan: pages per second, peak memory and
                           the Pages document's index.xml (default: every
                           type; TYPE:METHOD for a spreadsheet method).
  words [ARGS]             word recall of the Word output on Debian manuals
                           (real_world_words.py); leader dots count as no
                           words on either side (a token of them alone, or a
                           row of three or more within a token).
  hostile_sweep --build DIR [ARGS]
                           every hostile fixture through every output type:
                           time, peak memory, result, words kept, what a
                           failure leaves, SIGTERM (hostile_sweep.py).
  font_fidelity [ARGS]     typeface fidelity of the Word output.
  cell_adjacency TOOL...   cell-grid score of the spreadsheet method.
  NAME [ARGS]              any other NAME.py in this folder, run as it is.

Debian packages are fetched with `apt-get download` into the work folder
(--work, default /tmp/folvane-real-world, shared with `words`); nothing lands
in the repository.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
sys.path.insert(0, HERE)
sys.path.insert(0, FIXTURES)
import real_world_words  # noqa: E402  (fetch and unpack of Debian packages)

DEFAULT_WORK = "/tmp/folvane-real-world"

# The 113-page set: the word-recall excerpts (Latin, Cyrillic, Greek, Chinese
# and Japanese text) and seven more for plots, figures, long tables of
# contents and a one-page job. (package=version, PDF, first page, last page)
EXCERPTS = list(real_world_words.CASES) + [
    ("gnuplot-doc=5.4.4+dfsg1-2", "usr/share/doc/gnuplot/gnuplot.pdf", 20, 31),
    ("r-doc-pdf=4.2.2.20221110-2", "usr/share/R/doc/manual/R-FAQ.pdf", 3, 3),
    ("r-doc-pdf=4.2.2.20221110-2", "usr/share/R/doc/manual/R-admin.pdf", 5, 10),
    ("r-doc-pdf=4.2.2.20221110-2", "usr/share/R/doc/manual/R-data.pdf", 5, 10),
    ("texlive-lang-german=2022.20230122-1", "usr/share/doc/texlive-doc/texlive/texlive-de/texlive-de.pdf", 4, 9),
    ("texlive-lang-polish=2022.20230122-1", "usr/share/doc/texlive-doc/texlive/texlive-pl/texlive-pl.pdf", 4, 9),
    ("texlive-lang-cyrillic=2022.20230122-1", "usr/share/doc/texlive-doc/metapost/mpman-ru/mpman-ru.pdf", 10, 15),
]
SET_PAGES = 113
MEMORY_COPIES = 9

# The text roads of the table: (label, --type, extra options).
TEXT_ROADS = [
    ("txt", "txt", []),
    ("rtf", "rtf", []),
    ("doc", "doc", []),
    ("csv", "csv", []),
    ("docx", "docx", []),
    ("xlsx method 1", "xlsx", ["--detect-method", "1"]),
    ("xlsx method 2", "xlsx", ["--detect-method", "2"]),
    ("numbers", "numbers", []),
    ("pptx", "pptx", []),
    ("pages", "pages", []),
    ("key", "key", []),
]
PACKAGE_TYPES = ["docx", "pptx", "xlsx", "pages", "numbers", "key"]


# --- Running things ----------------------------------------------------------

def converter(build):
    tool = os.path.join(build, "bin", "folvane-convert")
    if not os.access(tool, os.X_OK):
        sys.exit("no converter at %s" % tool)
    return tool


def release_build():
    """Configures and builds the release tree; the path of its converter."""
    build = os.path.join(ROOT, "build", "release")
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DFOLVANE_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j4", "--target", "folvane-convert"], check=True,
                   stdout=subprocess.DEVNULL)
    return converter(build)


def tools_of(builds):
    return [converter(b) for b in builds] if builds else [release_build()]


def run_usage(args, env=None, cpu=None):
    """(wall seconds, user+sys CPU seconds, peak resident KB) of one process;
    exits on failure."""
    err = tempfile.TemporaryFile()
    preexec = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err, env=env, preexec_fn=preexec)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        err.seek(0)
        sys.exit("failed (%d): %s\n%s" % (child.returncode, " ".join(args), err.read().decode(errors="replace")))
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def run_once(args, env=None, cpu=None):
    """(wall seconds, peak resident KB) of one process; exits on failure."""
    seconds, _, kb = run_usage(args, env, cpu)
    return seconds, kb


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def best(args, runs, out=None, clock="wall", **kw):
    """Best time of runs runs (wall seconds, or user+sys CPU seconds with
    clock="cpu") and the peak memory of the largest; out is emptied before
    each run so that every run writes the same files."""
    times, peak = [], 0
    for _ in range(runs):
        if out:
            fresh(out)
        wall, cpu, kb = run_usage(args, **kw)
        times.append(cpu if clock == "cpu" else wall)
        peak = max(peak, kb)
    return min(times), peak


def convert_args(tool, road_type, options, out, pdf):
    return [tool, "--type", road_type] + options + ["--out", out, pdf]


def page_count(pdf):
    r = subprocess.run(["mutool", "info", pdf], capture_output=True, text=True)
    m = re.search(r"^Pages:\s*(\d+)", r.stdout, re.M)
    if not m:
        sys.exit("cannot count the pages of %s" % pdf)
    return int(m.group(1))


def calc_cpu():
    """The first core this process may run on: the one-core figures use it."""
    return min(os.sched_getaffinity(0))


# --- The Debian set -----------------------------------------------------------

def excerpt_sources(work):
    """[(name, source PDF, first, last)] of the excerpts, fetched if needed."""
    out = []
    for spec, inner, first, last in EXCERPTS:
        pdf = real_world_words.source_pdf(real_world_words.fetch(spec, work), inner, work)
        out.append(("%s p%d-%d" % (os.path.splitext(os.path.basename(pdf))[0], first, last), pdf, first, last))
    return out


def build_sets(work):
    """(the 113-page set, the 1,017-page set, [(name, excerpt PDF)]), built
    once into work/sets with mutool merge."""
    sets = os.path.join(work, "sets")
    os.makedirs(sets, exist_ok=True)
    sources = excerpt_sources(work)
    excerpts = []
    merge_all = ["mutool", "merge", "-o", os.path.join(sets, "set113.pdf")]
    for i, (name, pdf, first, last) in enumerate(sources):
        path = os.path.join(sets, "excerpt%02d.pdf" % (i + 1))
        if not os.path.exists(path):
            subprocess.run(["mutool", "merge", "-o", path, pdf, "%d-%d" % (first, last)], check=True,
                           capture_output=True)
        excerpts.append((name, path))
        merge_all += [pdf, "%d-%d" % (first, last)]
    whole = os.path.join(sets, "set113.pdf")
    if not os.path.exists(whole):
        subprocess.run(merge_all, check=True, capture_output=True)
    nine = os.path.join(sets, "set1017.pdf")
    if not os.path.exists(nine):
        subprocess.run(["mutool", "merge", "-o", nine] + [whole] * MEMORY_COPIES, check=True, capture_output=True)
    if page_count(whole) != SET_PAGES:
        sys.exit("the set has %d pages, not %d" % (page_count(whole), SET_PAGES))
    return whole, nine, excerpts


# --- table --------------------------------------------------------------------

def png_sizes(folder):
    sizes = []
    for path in glob.glob(os.path.join(folder, "**", "*.png"), recursive=True):
        with open(path, "rb") as f:
            head = f.read(24)
        sizes.append(struct.unpack(">II", head[16:24]))
    return sorted(sizes)


# The page-image types (--type).
IMAGE_TYPES = ["png", "jpeg", "gif", "bmp", "tiff"]


def mutool_draw_args(pdf, out, dpi):
    """mutool draw of every page as PNG at the pixel size of --dpi dpi, which
    is dpi / 72 pixels per point, as mutool's own -r (mutool rounds the edges
    outwards, so a side may be one pixel longer)."""
    return ["mutool", "draw", "-q", "-r", "%g" % dpi, "-o", os.path.join(out, "page%d.png"), pdf]


def close_sizes(a, b):
    return len(a) == len(b) and all(abs(x[0] - y[0]) <= 1 and abs(x[1] - y[1]) <= 1 for x, y in zip(a, b))


def stext(pdf, out, runs, clock="wall"):
    return best(["mutool", "draw", "-q", "-F", "stext", "-o", os.path.join(out, "out.stext"), pdf], runs, out,
                clock)[0]


def cell(values, fmt):
    return " / ".join(fmt % v for v in values)


def cmd_table(argv):
    p = argparse.ArgumentParser(prog="bench.py table")
    p.add_argument("--build", action="append", default=[], help="build tree (repeat to compare builds)")
    p.add_argument("--work", default=DEFAULT_WORK)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--roads", help="comma-separated labels of the text roads to run (default all)")
    p.add_argument("--skip", default="", help="comma-separated: excerpts,memory,images,ocr")
    p.add_argument("--clock", choices=("wall", "cpu"), default="wall",
                   help="the text roads' times: wall seconds, or user+sys CPU seconds (steadier beside other work)")
    a = p.parse_args(argv)
    tools = tools_of(a.build)
    skip = set(filter(None, a.skip.split(",")))
    roads = [r for r in TEXT_ROADS if not a.roads or r[0] in a.roads.split(",")]
    whole, nine, excerpts = build_sets(a.work)
    out = os.path.join(a.work, "bench-out")
    for i, tool in enumerate(tools):
        print("converter %d: %s" % (i + 1, tool))
    print("cores: %s; text roads timed by %s seconds" % (",".join(str(c) for c in sorted(os.sched_getaffinity(0))),
                                                      "user+sys CPU" if a.clock == "cpu" else "wall"))

    # Each road's time over mutool's on the same file, mutool measured in
    # the same run so that the machine's state counts on both sides.
    def ratios(pdf):
        floor = stext(pdf, out, a.runs, a.clock)
        got = {}
        for label, road_type, options in roads:
            got[label] = [best(convert_args(t, road_type, options, out, pdf), a.runs, out, a.clock)[0] / floor
                          for t in tools]
        return floor, got

    floor, on_set = ratios(whole)
    per_excerpt = []
    if "excerpts" not in skip:
        for name, pdf in excerpts:
            per_excerpt.append((name, page_count(pdf)) + ratios(pdf))
    peaks = {}
    if "memory" not in skip:
        for label, road_type, options in roads:
            peaks[label] = [best(convert_args(t, road_type, options, out, nine), 1, out)[1] / 1024 for t in tools]

    print("\n%d-page set: mutool stext %.2f s (best of %d)" % (SET_PAGES, floor, a.runs))
    print("| type | x mutool stext (%d pages) | x mutool stext per excerpt (min-max) | peak MB (%d pages) |"
          % (SET_PAGES, SET_PAGES * MEMORY_COPIES))
    print("|---|---|---|---|")
    for label, _, _ in roads:
        span = "-"
        if per_excerpt:
            lows = [min(r[3][label][i] for r in per_excerpt) for i in range(len(tools))]
            highs = [max(r[3][label][i] for r in per_excerpt) for i in range(len(tools))]
            span = " / ".join("%.2f-%.2f" % lh for lh in zip(lows, highs))
        peak = cell(peaks[label], "%.0f") if label in peaks else "-"
        print("| %s | %s | %s | %s |" % (label, cell(on_set[label], "%.2f"), span, peak))

    if "images" not in skip:
        mutool_out = fresh(os.path.join(a.work, "bench-mutool-png"))
        draw = best(mutool_draw_args(whole, mutool_out, 96), a.runs, mutool_out)[0]
        want = png_sizes(mutool_out)
        figures, peaks_png = [], []
        for t in tools:
            seconds, _ = best(convert_args(t, "png", ["--dpi", "96"], out, whole), a.runs, out)
            if not close_sizes(png_sizes(out), want):
                print("warning: the page images' pixel sizes differ from mutool draw's")
            figures.append(seconds / draw)
            peaks_png.append(best(convert_args(t, "png", ["--dpi", "96"], out, nine), 1, out)[1] / 1024 if
                             "memory" not in skip else float("nan"))
        print("| png at --dpi 96 | %s x mutool draw (%.2f s) | - | %s |" % (cell(figures, "%.2f"), draw,
                                                                            cell(peaks_png, "%.0f")))

    if "ocr" not in skip:
        scans = os.path.join(FIXTURES, "ocr", "scans.pdf")
        pages = page_count(scans)
        # As the program runs for its users: the recogniser's threads as it
        # sets them, not as a wrapper script might.
        env = {k: v for k, v in os.environ.items() if k != "OMP_THREAD_LIMIT"}
        cpu = calc_cpu()
        figures, peaks_ocr = [], []
        for t in tools:
            seconds, kb = best(convert_args(t, "docx", ["--ocr", "--lang", "eng"], out, scans), a.runs, out,
                               env=env, cpu=cpu)
            figures.append(seconds / pages)
            peaks_ocr.append(kb / 1024)
        print("| docx --ocr | %s s a page on core %d (%d-page scan) | - | %s |"
              % (cell(figures, "%.2f"), cpu, pages, cell(peaks_ocr, "%.0f")))

    if per_excerpt:
        print("\nx mutool stext per excerpt:")
        print("| excerpt | pages | mutool s | %s |" % " | ".join(r[0] for r in roads))
        print("|---|---|---|%s" % ("---|" * len(roads)))
        for name, pages, excerpt_floor, got in per_excerpt:
            print("| %s | %d | %.3f | %s |" % (name, pages, excerpt_floor,
                                               " | ".join(cell(got[r[0]], "%.2f") for r in roads)))
        print("(median over the excerpts: %s)" % ", ".join(
            "%s %s" % (r[0], cell([statistics.median(e[3][r[0]][i] for e in per_excerpt)
                                   for i in range(len(tools))], "%.2f")) for r in roads))


# --- parts ------------------------------------------------------------------

# What differs between two runs of the same build: dates and generated ids.
MASKS = [
    (rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z?", b"<date>"),
    (rb"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}", b"<uuid>"),
    (rb"\b[0-9A-F]{32}\b", b"<id>"),  # iWork table ids
]


def masked(data):
    for pattern, replacement in MASKS:
        data = re.sub(pattern, replacement, data)
    return data


def package_parts(path):
    """[(name, bytes)] in archive order (a folder's files, as CSV output is,
    by name; a file that is no archive, as RTF and plain text are, is one
    part named by its type), or None for no output."""
    if os.path.isdir(path):
        return [(name, open(os.path.join(path, name), "rb").read()) for name in sorted(os.listdir(path))]
    if not os.path.exists(path):
        return None
    if not zipfile.is_zipfile(path):
        with open(path, "rb") as f:
            return [(os.path.splitext(path)[1].lstrip(".") or "file", f.read())]
    with zipfile.ZipFile(path) as z:
        return [(i.filename, z.read(i.filename)) for i in z.infolist()]


def comparison_args(prog, types, argv):
    """The options of a command that compares the outputs of two builds, and
    the two converters."""
    p = argparse.ArgumentParser(prog="bench.py " + prog)
    p.add_argument("--build", action="append", default=[], required=True, help="two build trees")
    p.add_argument("--work", default=DEFAULT_WORK)
    p.add_argument("--types", default=",".join(types),
                   help="comma-separated TYPE or TYPE-ocr (csv: the folder of CSV files)")
    p.add_argument("--options", action="append", default=[],
                   help="converter options of one more round over every type and file, as one string "
                        "(\"--detect-method 1 --one-sheet\"); repeat for more rounds; default one round without")
    p.add_argument("--no-debian", action="store_true")
    p.add_argument("--whole-set", action="store_true", help="also the 113-page set")
    p.add_argument("--jobs", type=int, default=3, help="conversions at once")
    a = p.parse_args(argv)
    if len(a.build) != 2:
        sys.exit("%s compares two builds: --build BEFORE --build AFTER" % prog)
    return a, [converter(b) for b in a.build]


def cmd_parts(argv):
    a, tools = comparison_args("parts", PACKAGE_TYPES + ["pages-ocr", "docx-ocr"], argv)
    pdfs = sorted(glob.glob(os.path.join(FIXTURES, "**", "*.pdf"), recursive=True))
    pdfs = [f for f in pdfs if "/hostile/" not in f and "/fuzz/" not in f]
    if not a.no_debian:
        excerpts = build_sets(a.work)[2]
        pdfs += [excerpts[0][1], excerpts[7][1]]  # two manuals' excerpts, of 10 and 12 pages
    if a.whole_set:
        pdfs.append(build_sets(a.work)[0])
    ocr_pdfs = sorted(glob.glob(os.path.join(FIXTURES, "ocr", "*.pdf")))
    cases = []
    for extra in a.options or [""]:
        for entry in a.types.split(","):
            road_type, _, ocr = entry.partition("-")
            options = (["--ocr", "--lang", "eng"] if ocr else []) + extra.split()
            label = entry + (" [%s]" % extra if extra else "")
            cases += [(label, road_type, options, pdf) for pdf in (ocr_pdfs if ocr else pdfs)]

    def compare(numbered):
        """(None when both builds made the same parts, else the difference;
        the two packages' sizes in bytes, or None)."""
        n, (entry, road_type, options, pdf) = numbered
        got, sizes = [], None
        for i, t in enumerate(tools):
            out = fresh(os.path.join(a.work, "parts-%d-%d" % (n, i)))
            r = subprocess.run(convert_args(t, road_type, options, out, pdf), capture_output=True)
            made = glob.glob(os.path.join(out, "*." + road_type) if road_type != "csv" else os.path.join(out, "*"))
            got.append((r.returncode, package_parts(made[0]) if made else None))
            if made and os.path.isfile(made[0]):
                sizes = (sizes or ()) + (os.path.getsize(made[0]),)
            shutil.rmtree(out, ignore_errors=True)
        sizes = sizes if sizes and len(sizes) == 2 else None
        (rc0, p0), (rc1, p1) = got
        if rc0 != rc1 or (p0 is None) != (p1 is None):
            return "exit %d / %d, package %s / %s" % (rc0, rc1, p0 is not None, p1 is not None), sizes
        if p0 is None:
            return "neither", sizes
        names0, names1 = [name for name, _ in p0], [name for name, _ in p1]
        if names0 != names1:
            return "entries %s / %s" % (names0, names1), sizes
        parts = [name for (name, b0), (_, b1) in zip(p0, p1) if b0 != b1 and masked(b0) != masked(b1)]
        return ("parts %s" % ", ".join(parts) if parts else None), sizes

    same = differ = neither = 0
    totals = {}  # label: [bytes before, bytes after, (growth, name) of the one that grew most]
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for (entry, _, _, pdf), (problem, sizes) in zip(cases, pool.map(compare, enumerate(cases))):
            name = "%s %s" % (entry, os.path.relpath(pdf, FIXTURES) if pdf.startswith(FIXTURES) else pdf)
            if sizes:
                total = totals.setdefault(entry, [0, 0, (float("-inf"), "")])
                total[0] += sizes[0]
                total[1] += sizes[1]
                total[2] = max(total[2], (sizes[1] / sizes[0] - 1 if sizes[0] else 0.0, name))
                if sizes[1] > sizes[0] * 1.01:
                    print("GREW %s: %d -> %d bytes" % (name, sizes[0], sizes[1]))
            if problem is None:
                same += 1
            elif problem == "neither":
                neither += 1
            else:
                print("DIFFERS %s: %s" % (name, problem))
                differ += 1
    print("package bytes, sum before / after, and the package that grew most:")
    for entry, (before, after, (growth, name)) in totals.items():
        print("  %-14s %12d / %12d (%+.2f %%), most %+.2f %% %s" % (entry, before, after,
                                                               100.0 * (after / before - 1) if before else 0.0,
                                                               100.0 * growth, name))
    print("%d packages the same part by part, %d differ, %d failed on both sides" % (same, differ, neither))
    sys.exit(1 if differ else 0)


# --- images -------------------------------------------------------------------

def cmd_images(argv):
    """Every page-image type on the 113-page set: user+sys CPU seconds over
    mutool draw's at the same pixel size, best of --runs, each build and
    mutool measured in turn within every round; peak memory; and the CPU
    seconds and peak memory of the hostile one-page file drawn at the pixel
    cap."""
    p = argparse.ArgumentParser(prog="bench.py images")
    p.add_argument("--build", action="append", default=[], help="build tree (repeat to compare builds)")
    p.add_argument("--work", default=DEFAULT_WORK)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--dpi", type=int, default=96)
    p.add_argument("--types", default=",".join(IMAGE_TYPES))
    p.add_argument("--skip-huge", action="store_true")
    a = p.parse_args(argv)
    tools = tools_of(a.build)
    types = a.types.split(",")
    whole = build_sets(a.work)[0]
    out = os.path.join(a.work, "bench-images")
    mutool_out = os.path.join(a.work, "bench-mutool-png")
    for i, tool in enumerate(tools):
        print("converter %d: %s" % (i + 1, tool))
    print("cores: %s" % ",".join(str(c) for c in sorted(os.sched_getaffinity(0))))

    draw, cpu, peak = [], {}, {}
    for _ in range(a.runs):
        fresh(mutool_out)
        draw.append(run_usage(mutool_draw_args(whole, mutool_out, a.dpi))[1])
        for road_type in types:
            for i, t in enumerate(tools):
                fresh(out)
                _, seconds, kb = run_usage(convert_args(t, road_type, ["--dpi", str(a.dpi)], out, whole))
                cpu.setdefault((road_type, i), []).append(seconds)
                peak[(road_type, i)] = max(peak.get((road_type, i), 0), kb)
                if road_type == "png" and not close_sizes(png_sizes(out), png_sizes(mutool_out)):
                    print("warning: the page images' pixel sizes differ from mutool draw's")
    floor = min(draw)
    print("\n%d-page set at --dpi %d: mutool draw (PNG) %.2f s user+sys (best of %d)" % (SET_PAGES, a.dpi, floor,
                                                                                        a.runs))
    print("| type | CPU s | x mutool draw | peak MB |")
    print("|---|---|---|---|")
    for road_type in types:
        seconds = [min(cpu[(road_type, i)]) for i in range(len(tools))]
        print("| %s | %s | %s | %s |" % (road_type, cell(seconds, "%.2f"), cell([s / floor for s in seconds], "%.2f"),
                                         cell([peak[(road_type, i)] / 1024 for i in range(len(tools))], "%.0f")))
    if a.skip_huge:
        return
    huge = os.path.join(FIXTURES, "hostile", "huge-page.pdf")
    print("\nhostile/huge-page.pdf (one page at the pixel cap), best of %d:" % a.runs)
    print("| type | CPU s | peak MB |")
    print("|---|---|---|")
    for road_type in types:
        seconds, peaks = [], []
        for t in tools:
            runs = []
            for _ in range(a.runs):
                fresh(out)
                runs.append(run_usage(convert_args(t, road_type, [], out, huge)))
            seconds.append(min(r[1] for r in runs))
            peaks.append(max(r[2] for r in runs) / 1024)
        print("| %s | %s | %s |" % (road_type, cell(seconds, "%.2f"), cell(peaks, "%.0f")))


def decoded(path):
    """The pixels (8-bit RGB) and the stated resolution, units and colour
    type of an image file, as ImageMagick reads them."""
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    info = subprocess.run(["identify", "-format", "%w %h %x %y %U %[type] %[channels]", path],
                          capture_output=True, text=True, check=True).stdout
    return pixels, info


def cmd_image_files(argv):
    """Converts every fixture and a Debian manual set to every page-image
    type with two builds and compares the files: bytes, and where the bytes
    differ, the decoded pixels and the stated resolution and colour type."""
    a, tools = comparison_args("image-files", IMAGE_TYPES, argv)
    pdfs = sorted(glob.glob(os.path.join(FIXTURES, "**", "*.pdf"), recursive=True))
    # The hostile files' pages are compared on their own (reduced) forms.
    pdfs = [f for f in pdfs if "/hostile/" not in f or "/reduced/" in f]
    if not a.no_debian:
        pdfs.append(build_sets(a.work)[0])
    cases = [(road_type, pdf) for road_type in a.types.split(",") for pdf in pdfs]

    def compare(numbered):
        """(files, same bytes, same pixels and metadata, problem or None)."""
        n, (road_type, pdf) = numbered
        outs, codes = [], []
        for i, t in enumerate(tools):
            out = fresh(os.path.join(a.work, "image-files-%d-%d" % (n, i)))
            codes.append(subprocess.run(convert_args(t, road_type, [], out, pdf), capture_output=True).returncode)
            outs.append(out)
        lists = [sorted(os.path.relpath(f, o) for f in glob.glob(os.path.join(o, "**", "*"), recursive=True)
                        if os.path.isfile(f)) for o in outs]
        result = [len(lists[0]), 0, 0, None]
        if codes[0] != codes[1] or lists[0] != lists[1]:
            result[3] = "exit %d / %d, %d / %d files" % (codes[0], codes[1], len(lists[0]), len(lists[1]))
        else:
            for name in lists[0]:
                f0, f1 = (os.path.join(o, name) for o in outs)
                with open(f0, "rb") as x, open(f1, "rb") as y:
                    if x.read() == y.read():
                        result[1] += 1
                        result[2] += 1
                        continue
                d0, d1 = decoded(f0), decoded(f1)
                if d0 == d1:
                    result[2] += 1
                else:
                    result[3] = "%s: pixels %s, metadata %s / %s" % (name, "same" if d0[0] == d1[0] else "differ",
                                                                     d0[1], d1[1])
                    break
        for o in outs:
            shutil.rmtree(o, ignore_errors=True)
        return result

    totals = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for (road_type, pdf), (files, same_bytes, same_pixels, problem) in zip(cases,
                                                                              pool.map(compare, enumerate(cases))):
            t = totals.setdefault(road_type, [0, 0, 0, 0, 0])
            t[0] += 1
            t[1] += files
            t[2] += same_bytes
            t[3] += same_pixels
            if problem:
                t[4] += 1
                print("DIFFERS %s %s: %s" % (road_type, os.path.relpath(pdf, FIXTURES) if pdf.startswith(FIXTURES)
                                             else pdf, problem))
    print("| type | documents | files | same bytes | same pixels and metadata | documents that differ |")
    print("|---|---|---|---|---|---|")
    for road_type, t in totals.items():
        print("| %s | %d | %d | %d | %d | %d |" % (road_type, *t))
    sys.exit(1 if any(t[4] for t in totals.values()) else 0)


# --- Generated documents -------------------------------------------------------

def text_pdf(path, pages=50):
    """Pages of 45 lines of words in one Times face."""
    from pdfwriter import document, text
    words = ("the quick brown fox jumps over a lazy dog while seven wizards "
             "box and quiz the jovial judge on every page of this long report").split()
    content = []
    for p in range(pages):
        c = ""
        for line in range(45):
            row = " ".join(words[(p + line + i) % len(words)] for i in range(12))
            c += text(72, 60 + line * 15, 11, row)
        content.append({"content": c})
    document(path, content, (("F1", "TimesNewRomanPSMT"),))


def tables_pdf(path, pages=50):
    """Pages each holding a ruled table of 20 rows and 5 columns of words and numbers."""
    from pdfwriter import document, text, y
    words = "north south east west apples pears plums figs total".split()
    cols = [72 + i * 92 for i in range(6)]
    rows = [80 + i * 30 for i in range(21)]
    content = []
    for p in range(pages):
        ops = "0 0 0 RG 1 w\n"
        for r in rows:
            ops += "%g %g m %g %g l S\n" % (cols[0], y(r), cols[-1], y(r))
        for c in cols:
            ops += "%g %g m %g %g l S\n" % (c, y(rows[0]), c, y(rows[-1]))
        for r in range(20):
            for c in range(5):
                value = words[(p + r + c) % len(words)] if c % 2 == 0 else "%d,%03d.%02d" % (p + r, 7 * c + r, c)
                ops += text(cols[c] + 6, rows[r] + 8, 10, value)
        content.append({"content": ops})
    document(path, content)


def slides_pdf(path, pages=50):
    """Pages of text, a ruled table and a filled drawing each."""
    from pdfwriter import document, text, y
    content = []
    for n in range(pages):
        c = "0 0 0 rg " + text(72, 60, 20, "Page %d of the benchmark" % (n + 1))
        for i in range(20):
            c += text(72, 100 + 14 * i, 10, "Line %d with a few words of body text to lay out on the slide" % i)
        c += "0 0 0 RG 1 w\n"
        for x in (72, 222, 372, 522):
            c += "%g %g m %g %g l S\n" % (x, y(420), x, y(540))
        for yy in (420, 460, 500, 540):
            c += "72 %g m 522 %g l S\n" % (y(yy), y(yy))
        for r in range(3):
            for k in range(3):
                c += text(80 + 150 * k, 432 + 40 * r, 10, "Cell %d-%d" % (r, k))
        c += "0.2 0.4 0.8 rg 300 %g m 360 %g 420 %g 480 %g c h f\n" % (y(600), y(560), y(660), y(600))
        content.append({"content": c})
    document(path, content)


def main_part_size(package, part):
    with zipfile.ZipFile(package) as z:
        return len(z.read(part))


def cmd_generated(kind, argv):
    """pages / keynote / numbers / pptx on a generated 50-page document."""
    p = argparse.ArgumentParser(prog="bench.py " + kind)
    p.add_argument("--build")
    p.add_argument("--runs", type=int, default=3)
    a = p.parse_args(argv)
    tool = tools_of([a.build] if a.build else [])[0]
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    try:
        out = os.path.join(work, "out")
        if kind == "numbers":
            pdf = os.path.join(work, "tables50.pdf")
            tables_pdf(pdf)
            seconds, _ = best(convert_args(tool, "numbers", [], out, pdf), a.runs, out)
            with zipfile.ZipFile(os.path.join(out, "tables50.numbers")) as z:
                index = z.read("index.xml")
            print("%6.1f pages/s  %d tables  index.xml %d bytes" % (50 / seconds, index.count(b"<sf:tabular-info "),
                                                                    len(index)))
        elif kind == "pptx":
            pdf = os.path.join(work, "fifty.pdf")
            slides_pdf(pdf)
            for source in (os.path.join(FIXTURES, "images", "chart.pdf"), pdf):
                pages = page_count(source)
                seconds, _ = best(convert_args(tool, "pptx", [], out, source), a.runs, out)
                print("%-12s %3d pages  best of %d: %6.3f s  %7.1f pages/s" % (
                    os.path.basename(source), pages, a.runs, seconds, pages / seconds))
        else:
            pdf = os.path.join(work, "text50.pdf")
            text_pdf(pdf)
            road_type, part = ("key", "index.apxl") if kind == "keynote" else ("pages", "index.xml")
            layouts = [("", [])] if kind == "keynote" else [("text boxes", []), ("--flowing-text", ["--flowing-text"])]
            for label, options in layouts:
                seconds, _ = best(convert_args(tool, road_type, options, out, pdf), a.runs, out)
                size = main_part_size(os.path.join(out, "text50." + road_type), part)
                print("%-15s %6.1f pages/s  %s %d bytes (%.0f per page)" % (label, 50 / seconds, part, size, size / 50))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cmd_docx_speed(argv):
    p = argparse.ArgumentParser(prog="bench.py docx-speed")
    p.add_argument("sizes", nargs="*", type=int, default=[60, 500, 1000])
    p.add_argument("--build")
    a = p.parse_args(argv)
    tool = tools_of([a.build] if a.build else [])[0]
    words = ("the converter reads every page and rebuilds it as paragraphs of styled runs "
             "with the fonts sizes and colours of the source so that the text can be edited").split()
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    try:
        print("%6s %12s %12s %7s %12s" % ("pages", "convert_s", "mutool_s", "ratio", "peak_MB"))
        for n in a.sizes:
            # A heading and five paragraphs of plain prose on each page.
            lines = []
            for page in range(n):
                if page:
                    lines.append("=== page ===")
                lines.append("# Chapter %d" % (page + 1))
                for q in range(5):
                    lines += ["", " ".join(words[(page + q + k) % len(words)] for k in range(70))]
            source = os.path.join(work, "book.txt")
            with open(source, "w") as f:
                f.write("\n".join(lines) + "\n")
            pdf = os.path.join(work, "book-%d.pdf" % n)
            subprocess.run([sys.executable, os.path.join(ROOT, "samples", "make_pdf.py"), source, pdf], check=True)
            out = os.path.join(work, "out")
            convert_s, kb = best(convert_args(tool, "docx", [], out, pdf), 1, out)
            mutool_s = stext(pdf, out, 1)
            print("%6d %12.2f %12.2f %7.1f %12.0f" % (n, convert_s, mutool_s, convert_s / mutool_s, kb / 1024))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cmd_capture_growth(argv):
    p = argparse.ArgumentParser(prog="bench.py capture-growth")
    p.add_argument("--build", action="append")
    p.add_argument("--type", action="append", help="output type (repeat; default txt)")
    p.add_argument("--sizes", default="5000,10000,20000,40000,80000")
    p.add_argument("--runs", type=int, default=3)
    a = p.parse_args(argv)
    tools = tools_of(a.build)
    sizes = [int(n) for n in a.sizes.split(",")]
    sys.path.insert(0, os.path.join(FIXTURES, "hostile"))
    import make_fixtures  # noqa: E402  (the hostile pages' own writers)
    kinds = [("images", lambda name, n: make_fixtures.many_images(name, n)),
             ("inline images", lambda name, n: make_fixtures.many_images(name, n, inline=True)),
             ("rectangles", lambda name, n: make_fixtures.many_rects(name, n))]
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    worst = 0.0
    try:
        make_fixtures.HERE = work
        out = os.path.join(work, "out")
        print("user+sys CPU s, best of %d; growth of each doubling in brackets" % a.runs)
        for label, write in kinds:
            pdfs = []
            for n in sizes:
                name = "%s-%d.pdf" % (label.replace(" ", "-"), n)
                write(name, n)
                pdfs.append(os.path.join(work, name))
            for road_type in a.type or ["txt"]:
                for tool in tools:
                    cells, last = [], None
                    for n, pdf in zip(sizes, pdfs):
                        seconds, _ = best(convert_args(tool, road_type, [], out, pdf), a.runs, out, clock="cpu")
                        cell = "%d: %.2f" % (n, seconds)
                        if last is not None and n == 2 * last[0]:
                            growth = seconds / max(last[1], 0.01)
                            worst = max(worst, growth)
                            cell += " (%.2fx)" % growth
                        cells.append(cell)
                        last = (n, seconds)
                    print("%-13s %-5s %s\n    %s" % (label, road_type, tool, "  ".join(cells)))
        print("largest growth of a doubling: %.2fx (%s)" % (worst, "near-linear" if worst <= 2.2 else "TOO STEEP"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- OCR ------------------------------------------------------------------------

def one_recogniser_thread():
    env = dict(os.environ)
    env["OMP_THREAD_LIMIT"] = "1"
    return env


def repeated_pages(pdf, count, out):
    """out: pdf's pages repeated up to count pages."""
    pages = page_count(pdf)
    subprocess.run(["mutool", "merge", "-o", out, pdf, ",".join(str(i % pages + 1) for i in range(count))],
                   check=True, capture_output=True)
    return out


def document_xml(docx):
    with zipfile.ZipFile(docx) as z:
        return z.read("word/document.xml")


def cmd_ocr(argv):
    p = argparse.ArgumentParser(prog="bench.py ocr")
    p.add_argument("pdf", nargs="?", default=os.path.join(FIXTURES, "ocr", "scans.pdf"))
    p.add_argument("rounds", nargs="?", type=int, default=3)
    p.add_argument("--pages", type=int, default=20, help="the scan's pages repeated up to this many")
    p.add_argument("--build")
    a = p.parse_args(argv)
    tool = tools_of([a.build] if a.build else [])[0]
    env = one_recogniser_thread()
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    try:
        scan = repeated_pages(a.pdf, a.pages, os.path.join(work, "scan.pdf"))
        pages = a.pages
        subprocess.run(["mutool", "draw", "-q", "-r", "288", "-c", "rgb", "-o", os.path.join(work, "page-%d.png"),
                        scan], check=True, capture_output=True)
        cpu = calc_cpu()
        cores = len(os.sched_getaffinity(0))
        engine, one, every = [], [], []
        outputs = {}
        for _ in range(a.rounds):
            t = 0.0
            for page in range(1, pages + 1):
                t += run_once(["tesseract", os.path.join(work, "page-%d.png" % page), "-", "--psm", "3"],
                              env=env, cpu=cpu)[0]
            engine.append(t)
            # The program chooses its recogniser threads itself: no
            # OMP_THREAD_LIMIT from here.
            for label, times, pin in (("one", one, cpu), ("every", every, None)):
                out = fresh(os.path.join(work, label))
                times.append(run_once(convert_args(tool, "docx", ["--ocr", "--lang", "eng"], out, scan),
                                      cpu=pin)[0])
                outputs[label] = document_xml(os.path.join(out, "scan.docx"))
        rate = pages / min(engine)
        print("%d-page scan, best of %d; one core = core %d, every core = %d cores" % (pages, a.rounds, cpu, cores))
        print("tesseract, one thread, one core: %6.2f pages/s" % rate)
        print("folvane --ocr on one core:       %6.2f pages/s (%.2f x tesseract)" % (
            pages / min(one), pages / min(one) / rate))
        print("folvane --ocr on %d cores:        %6.2f pages/s (%.2f x %d x tesseract)" % (
            cores, pages / min(every), pages / min(every) / (cores * rate), cores))
        print("Word documents of both runs:     %s" % (
            "the same bytes" if outputs["one"] == outputs["every"] else "DIFFERENT"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cmd_start(argv):
    p = argparse.ArgumentParser(prog="bench.py start")
    p.add_argument("rounds", nargs="?", type=int, default=5)
    p.add_argument("--build", action="append")
    p.add_argument("--type", action="append", help="output type of the job (repeat; default docx)")
    a = p.parse_args(argv)
    tools = tools_of(a.build)
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    try:
        one = os.path.join(work, "one.pdf")
        subprocess.run(["mutool", "merge", "-o", one, os.path.join(ROOT, "samples", "sample.pdf"), "1"], check=True,
                       capture_output=True)
        cpu = calc_cpu()
        out = os.path.join(work, "out")

        def measured(args):
            cpus, walls = [], []
            for _ in range(a.rounds):
                fresh(out)
                err = tempfile.TemporaryFile()
                start = time.perf_counter()
                child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err,
                                         preexec_fn=lambda: os.sched_setaffinity(0, {cpu}))
                _, status, usage = os.wait4(child.pid, 0)
                walls.append(time.perf_counter() - start)
                if os.waitstatus_to_exitcode(status) != 0:
                    sys.exit("failed: %s" % " ".join(args))
                cpus.append(usage.ru_utime + usage.ru_stime)
            return min(cpus), min(walls)

        print("one-page job on core %d, best of %d: CPU s / wall s" % (cpu, a.rounds))
        for road_type in a.type or ["docx"]:
            for tool in tools:
                print("%-8s %-50s %.3f / %.3f" % (road_type, tool, *measured(convert_args(tool, road_type, [], out, one))))
        print("%-8s %-50s %.3f / %.3f" % ("", "mutool draw -F stext",
                                    *measured(["mutool", "draw", "-F", "stext", "-o", os.path.join(out, "x"), one])))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cmd_ocr_roads(argv):
    p = argparse.ArgumentParser(prog="bench.py ocr-roads")
    p.add_argument("pdf", nargs="?", default=os.path.join(FIXTURES, "ocr", "scans.pdf"))
    p.add_argument("types", nargs="*", help="TYPE or TYPE:METHOD (spreadsheets); default every type")
    p.add_argument("--build")
    a = p.parse_args(argv)
    types = a.types or ["pptx", "xlsx", "xlsx:1", "csv", "csv:1", "rtf", "doc", "pages", "numbers", "key"]
    tool = tools_of([a.build] if a.build else [])[0]
    env = one_recogniser_thread()
    work = tempfile.mkdtemp(prefix="folvane-bench-")
    try:
        # Fifty pages: the scan's pages repeated.
        fifty = repeated_pages(a.pdf, 50, os.path.join(work, "fifty.pdf"))
        word_kb = None
        for entry in ["docx"] + [t for t in types if t != "docx"]:
            road_type, _, method = entry.partition(":")
            options = (["--detect-method", method] if method else []) + ["--ocr", "--lang", "eng"]
            out = fresh(os.path.join(work, entry.replace(":", "-")))
            seconds, kb = run_once(convert_args(tool, road_type, options, out, fifty), env=env)
            word_kb = word_kb or kb
            line = "%-9s 50 pages in %6.2f s, %.2f pages/s, peak %4d MB (%.2f x Word)" % (
                entry, seconds, 50 / seconds, kb // 1024, kb / word_kb)
            if road_type == "pages":
                line += ", index.xml %d KB" % (main_part_size(os.path.join(out, "fifty.pages"), "index.xml") // 1024)
            print(line)
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- Dispatch --------------------------------------------------------------------

COMMANDS = {
    "table": cmd_table,
    "parts": cmd_parts,
    "images": cmd_images,
    "image-files": cmd_image_files,
    "docx-speed": cmd_docx_speed,
    "capture-growth": cmd_capture_growth,
    "ocr": cmd_ocr,
    "ocr-roads": cmd_ocr_roads,
    "start": cmd_start,
    "words": lambda argv: run_script("real_world_words", argv),
}
for _kind in ("keynote", "pages", "numbers", "pptx"):
    COMMANDS[_kind] = (lambda kind: lambda argv: cmd_generated(kind, argv))(_kind)


def run_script(name, argv):
    script = os.path.join(HERE, name + ".py")
    sys.exit(subprocess.run([sys.executable, script] + argv).returncode)


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__)
        return
    name, argv = sys.argv[1], sys.argv[2:]
    if name in COMMANDS:
        COMMANDS[name](argv)
    elif re.fullmatch(r"[A-Za-z0-9_-]+", name) and os.path.exists(os.path.join(HERE, name + ".py")):
        run_script(name, argv)
    else:
        sys.exit("unknown benchmark %s; bench.py --help lists them" % name)


if __name__ == "__main__":
    main()

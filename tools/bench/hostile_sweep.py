#!/usr/bin/env python3
"""Every hostile fixture through every output type with a release converter,
one process a core: wall and user+sys seconds, peak memory, the result, and
what it left behind. Run by hand (`tools/bench/bench.py hostile_sweep ...`),
never as a test: its figures depend on the machine.

  hostile_sweep.py --build DIR [--cores 0,1,2] [--only NAME,...] [--variants V,...]
                   [--sigterm] [--csv FILE] [--scaling | --lines-memory]

For each run it checks: the process ends by itself within --limit seconds
(20; processor seconds when the machine is busy, as each run is measured
by /usr/bin/time) and --memory MB (1,024), it does not die of a signal, a failure says so
in our words ("folvane: FILE: reason" on standard error) and leaves the
output folder empty, no `folvane-XXXXXX` folder is left in the run's own
$TMPDIR, and a text type keeps every word `mutool draw -F txt` reads on the
page. The optional-content page (ocmd.pdf) is checked by its words' own
names instead ("hidden..." absent, "shown..." present), as the library's own
text tool shows hidden layers, and so are the pages whose content decodes to
gigabytes, which the tool would decode whole. A word whose letters all stand in the output
in order is counted as split (glyphs far apart for their size, words drawn
over one another), not lost. --sigterm sends SIGTERM to each run that took
--slow processor seconds (2) or more, at a third of its time, and expects exit 3 within
3 s and nothing left. Also runs the 100,000-form chain (written into a
temporary folder) and the vertical Japanese page of tests/fixtures/text, and
the cut copies' ranges of whole pages.

--scaling runs instead the layout families (make_fixtures.py --scaling: each
family at two sizes, a doubling apart) through --variants (docx and txt by
default) and checks that the larger takes at most --doubling (2.2) times the
processor seconds of the smaller (runs under half a second are not judged);
with --sigterm it then signals each larger run, SIGTERM and SIGINT, at a
third and two thirds of its time, and expects exit 3 within --cancel seconds
(1) and nothing left. A table of the figures follows.

--lines-memory runs instead one page of 25,000, 50,000 and 100,000 short
lines in two columns (make_fixtures.two_column_lines) as txt, docx and
xlsx, and gives each run's peak memory and what a line costs above the
smallest page; the page of 100,000 lines is judged against --lines-memory-mb
(500).
"""
import argparse
import csv
import html
import io
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

csv.field_size_limit(sys.maxsize)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
HOSTILE = os.path.join(ROOT, "tests", "fixtures", "hostile")

# (label, --type, options, reads words from it)
VARIANTS = [
    ("docx", "docx", [], True),
    ("doc", "doc", [], True),
    ("rtf", "rtf", [], True),
    ("txt", "txt", [], True),
    ("pptx", "pptx", [], True),
    ("xlsx1", "xlsx", ["--detect-method", "1"], True),
    ("xlsx1-tables", "xlsx", ["--detect-method", "1", "--tables-only"], False),
    ("xlsx1-one", "xlsx", ["--detect-method", "1", "--one-sheet"], True),
    ("xlsx2", "xlsx", ["--detect-method", "2"], True),
    ("xlsx2-one", "xlsx", ["--detect-method", "2", "--one-sheet"], True),
    ("csv1", "csv", ["--detect-method", "1"], True),
    ("csv2", "csv", ["--detect-method", "2"], True),
    ("png", "png", [], False),
    ("jpeg", "jpeg", [], False),
    ("gif", "gif", [], False),
    ("bmp", "bmp", [], False),
    ("tiff", "tiff", [], False),
    ("pages-boxes", "pages", ["--text-boxes"], True),
    ("pages-flow", "pages", ["--flowing-text"], True),
    ("numbers", "numbers", [], True),
    ("numbers-one", "numbers", ["--one-sheet"], True),
    ("numbers-tables", "numbers", ["--tables-only"], False),
    ("key", "key", [], True),
]

# The cut copies: (file, the reason every type gives, first and last whole page).
CUTS = [
    ("cut-quarter.pdf", "pages 6\u201320 are damaged: their content is missing from the file", 1, 5),
    ("cut-half.pdf", "pages 12\u201320 are damaged: their content is missing from the file", 1, 11),
    ("cut-seven-tenths.pdf", "pages 17\u201320 are damaged: their content is missing from the file", 1, 16),
    ("cut-in-a-dictionary.pdf", "pages 10\u201320 are damaged: their content is missing from the file", 1, 9),
    ("cut-eight-tenths.pdf", "pages 19\u201320 are damaged: their content is missing from the file", 1, 18),
    ("page-hole.pdf", "page 6 is damaged: its content is missing from the file", 7, 20),
]

VERTICAL = ["縦書きの文章を読みます。", "右から左へ進みます。", "二段目の最初の行です。", "最後の行はここです。"]


# --- Text of an output ----------------------------------------------------------

BREAKS = re.compile(r"</w:p>|<w:tab\s*/>|<w:br\s*/>|<w:cr\s*/>|</w:tc>|</a:p>|<a:br\s*/>|</si>|</c>|</is>")


TEXT_OR_BREAK = re.compile(r"<(w:t|a:t|t|v)(?:\s[^>]*)?>([^<]*)</\1>|" + BREAKS.pattern)


def xml_text(data):
    """The text of an Office part: only the text elements count (the parts
    are indented between elements), with a line at each paragraph, cell,
    tab or break."""
    out = []
    for m in TEXT_OR_BREAK.finditer(data.decode("utf-8", "replace")):
        out.append(html.unescape(m.group(2)) if m.group(1) else "\n")
    return "".join(out)


def zip_text(path, pattern):
    with zipfile.ZipFile(path) as z:
        return "\n".join(xml_text(z.read(n)) for n in z.namelist() if re.search(pattern, n))


SKIPPED_GROUPS = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "listtable", "listoverridetable",
                  "generator", "rsidtbl", "themedata", "colorschememapping", "datastore", "latentstyles",
                  "xmlnstbl", "sp", "fldinst", "nonshppict", "shprslt", "bkmkstart", "bkmkend", "revtbl"}


def rtf_text(data):
    """The text of an RTF file: control words and skipped groups dropped."""
    s = data.decode("latin-1")
    out, stack = [], []
    skip, uc, pending = False, 1, 0
    codepage = "cp1252"
    i, n = 0, len(s)
    group_start = False
    while i < n:
        ch = s[i]
        if ch == "{":
            stack.append((skip, uc))
            group_start = True
            i += 1
            continue
        if ch == "}":
            skip, uc = stack.pop() if stack else (False, 1)
            i += 1
            continue
        if ch == "\\":
            m = re.compile(r"\\([a-zA-Z]+)(-?\d+)? ?").match(s, i)
            if m:
                word, num = m.group(1), m.group(2)
                i = m.end()
                if group_start and word in SKIPPED_GROUPS:
                    skip = True
                group_start = False
                if word == "ansicpg" and num:
                    codepage = "cp" + num
                elif word == "uc" and num:
                    uc = int(num)
                elif word == "u" and num:
                    if not skip:
                        v = int(num)
                        out.append(chr(v + 65536 if v < 0 else v))
                    pending = uc
                    continue
                elif word in ("par", "line", "tab", "cell", "row", "sect", "page"):
                    if not skip:
                        out.append("\n")
                continue
            nxt = s[i + 1] if i + 1 < n else ""
            if nxt == "*":
                if group_start:
                    m2 = re.compile(r"\\\*\\([a-zA-Z]+)").match(s, i)
                    if not m2 or m2.group(1) not in ("shpinst", "shptxt"):
                        skip = True
                i += 2
                continue
            group_start = False
            if nxt == "'":
                if pending:
                    pending -= 1
                elif not skip:
                    try:
                        out.append(bytes([int(s[i + 2:i + 4], 16)]).decode(codepage, "replace"))
                    except (ValueError, LookupError):
                        pass
                i += 4
                continue
            if nxt in "\\{}" and not skip:
                out.append(nxt)
            elif nxt == "~" and not skip:
                out.append(" ")
            i += 2
            continue
        group_start = False
        if ch in "\r\n":
            i += 1
            continue
        if pending:
            pending -= 1
        elif not skip:
            out.append(ch)
        i += 1
    return "".join(out)


def output_text(road_type, out):
    """All the text of what a run wrote into out."""
    parts = []
    for dirpath, _, files in os.walk(out):
        for f in sorted(files):
            path = os.path.join(dirpath, f)
            if road_type == "txt" or road_type == "csv":
                with open(path, encoding="utf-8", errors="replace") as fh:
                    data = fh.read()
                if road_type == "csv":
                    data = "\n".join(" ".join(row) for row in csv.reader(io.StringIO(data)))
                parts.append(data)
            elif road_type in ("rtf", "doc"):
                with open(path, "rb") as fh:
                    parts.append(rtf_text(fh.read()))
            elif road_type == "docx":
                parts.append(zip_text(path, r"^word/(document|header\d*|footer\d*|footnotes)\.xml$"))
            elif road_type == "pptx":
                parts.append(zip_text(path, r"^ppt/slides/slide\d+\.xml$"))
            elif road_type == "xlsx":
                parts.append(zip_text(path, r"^xl/(sharedStrings|worksheets/sheet\d+|drawings/drawing\d+)\.xml$"))
            elif road_type == "numbers":
                # numbers2text reads the tables' cells only, not the sheets'
                # text boxes: the words come from the document itself.
                with zipfile.ZipFile(path) as z:
                    data = z.read("index.xml").decode("utf-8", "replace")
                cells = re.findall(r'\b(?:sfa:s|sf:v)="([^"]*)"', data)
                data = re.sub(r"</sf:p>|<sf:(?:br|tab|lnbr|pgbr|crbr|sectbr)\s*/>", "\n", data)
                parts.append(html.unescape(re.sub(r"<[^>]*>", "", data)) + "\n" + html.unescape("\n".join(cells)))
            elif road_type in ("pages", "key"):
                tool = {"pages": "pages2text", "key": "key2text"}[road_type]
                try:
                    r = subprocess.run([tool, path], capture_output=True, timeout=300)
                    parts.append(r.stdout.decode("utf-8", "replace"))
                except subprocess.TimeoutExpired:
                    parts.append("")
    return "\n".join(parts)


def words(text):
    return set(re.findall(r"\w+", text))


REFERENCE = {}
REFERENCE_LOCK = threading.Lock()

# Pages judged by words of their own, not by the library's text tool: the
# optional-content pages (the tool shows hidden layers), whose words say
# whether they are hidden, and the pages whose content decodes to gigabytes
# (the tool would decode them all). name -> (is a hidden word, words needed)
BOMB_WORDS = {"Words", "before", "the", "bomb", "Second", "page", "words"}
OWN_WORDS = {
    "ocmd.pdf": (lambda w: w.startswith("hidden"),
                 {"shownanyoff", "shownanyon", "shownalloffb", "shownnotb", "shownandnot", "shownpolicyve", "Always",
                  "here"}),
    "ocmd-deep.pdf": (lambda w: re.match(r"(and|not)(atbound|pastbound|farpast)$", w) is not None,
                      {"Always", "here"}),
    "content-bomb.pdf": (lambda w: False, BOMB_WORDS),
    "save-bomb.pdf": (lambda w: False, BOMB_WORDS),
}


def reference_words(pdf, pages=None):
    """The words `mutool draw -F txt` reads, once a file (None when it takes
    more than two minutes)."""
    key = (pdf, pages)
    with REFERENCE_LOCK:
        entry = REFERENCE.setdefault(key, [threading.Lock(), None, False])
    with entry[0]:
        if not entry[2]:
            args = ["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf] + ([pages] if pages else [])
            try:
                r = subprocess.run(args, capture_output=True, timeout=120)
                entry[1] = words(r.stdout.decode("utf-8", "replace"))
            except subprocess.TimeoutExpired:
                entry[1] = None
            entry[2] = True
        return entry[1]


# --- One run -------------------------------------------------------------------

class Run:
    pass


def entries(folder):
    out = []
    for dirpath, dirs, files in os.walk(folder):
        out += [os.path.relpath(os.path.join(dirpath, d), folder) + "/" for d in dirs]
        out += [os.path.relpath(os.path.join(dirpath, f), folder) for f in files]
    return sorted(out)


def child_of(pid):
    """The first child of a process, or None."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            kids = f.read().split()
        return int(kids[0]) if kids else None
    except (OSError, ValueError):
        return None


def cpu_seconds(pid):
    """User+sys seconds a running process has used so far."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def convert(tool, variant, pdf, core, limit, work, pages=None, term_after=None, term_signal=signal.SIGTERM):
    label, road_type, options, _ = variant
    run = Run()
    run.label, run.pdf = label, pdf
    base = tempfile.mkdtemp(prefix="sweep-", dir=work)
    run.out = os.path.join(base, "out")
    tmp = os.path.join(base, "tmp")
    os.makedirs(run.out)
    os.makedirs(tmp)
    env = dict(os.environ, TMPDIR=tmp)
    args = [tool, "--type", road_type] + options + (["--pages", pages] if pages else []) + ["--out", run.out, pdf]
    err = open(os.path.join(base, "stderr"), "w+b")
    usage_file = os.path.join(base, "usage")
    # Through /usr/bin/time: a child forked from this (large) process would
    # count its memory as the converter's peak.
    args = ["/usr/bin/time", "-q", "-f", "%e %U %S %M", "-o", usage_file] + args
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err, env=env,
                             preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    run.timed_out, run.term_at = False, None
    # On a busy machine wall time runs ahead of the work: a run is stopped
    # at three times the limit in processor seconds (or ten in wall time).
    deadline = start + (limit * 10 if term_after is None else term_after + 10)
    converter = None
    while True:
        pid, status, _ = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        now = time.perf_counter()
        if converter is None:
            converter = child_of(child.pid)
        if converter and term_after is not None and run.term_at is None and now - start >= term_after:
            os.kill(converter, term_signal)
            run.term_at = now
        if now > deadline or (converter and term_after is None and cpu_seconds(converter) > limit * 3):
            try:
                os.kill(converter or child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            _, status, _ = os.wait4(child.pid, 0)
            run.timed_out = True
            break
        time.sleep(0.02)
    run.end = time.perf_counter()
    run.wall = run.end - start
    run.rc = os.waitstatus_to_exitcode(status)
    run.cpu, run.mb = 0.0, 0.0
    try:
        with open(usage_file) as f:
            fields = f.read().split()[-4:]
        run.cpu = float(fields[1]) + float(fields[2])
        run.mb = int(fields[3]) / 1024.0
    except (OSError, ValueError, IndexError):
        pass
    if run.rc > 128 and not run.timed_out:
        run.rc = -(run.rc - 128)  # time passes on a signal's death as 128 + its number
    err.seek(0)
    run.stderr = err.read().decode("utf-8", "replace")
    err.close()
    run.left_tmp = entries(tmp)
    run.outputs = entries(run.out)
    reasons = [ln for ln in run.stderr.splitlines() if ln.startswith("folvane: ")]
    # Our own reason comes first; the library's lines, if any, follow it.
    run.reason = reasons[0].split(": ", 2)[-1] if reasons else ""
    run.base = base
    return run


def judge(run, variant, pdf, limit, memory, pages=None):
    """The run's problems (empty when it is sound) and a short result."""
    label, road_type, _, reads_words = variant
    problems = []
    if run.timed_out:
        problems.append("no end within %.0f s (killed)" % run.wall)
    elif run.rc < 0:
        problems.append("died of signal %d" % -run.rc)
    if run.cpu > limit:
        problems.append("%.1f s processor time > %d s" % (run.cpu, limit))
    elif run.wall > limit:
        # The processor time is within the limit: the machine was busy.
        problems.append("%.1f s wall > %d s (busy machine)" % (run.wall, limit))
    if run.mb > memory:
        problems.append("%.0f MB > %d MB" % (run.mb, memory))
    if run.left_tmp:
        problems.append("left in TMPDIR: %s" % " ".join(run.left_tmp[:3]))
    if run.rc == 0:
        result = "ok"
        if not run.outputs:
            problems.append("exit 0 and no output")
        if reads_words:
            text = output_text(road_type, run.out)
            got = words(text)
            name = os.path.basename(pdf)
            if name in OWN_WORDS:
                hidden, need = OWN_WORDS[name]
                want = {w for w in got if hidden(w)}
                if want:
                    problems.append("hidden text shown: %s" % " ".join(sorted(want)))
                if need - got:
                    problems.append("visible text missing: %s" % " ".join(sorted(need - got)))
            else:
                ref = reference_words(pdf, pages)
                if ref is None:
                    result += " (no mutool words)"
                else:
                    lost = ref - got
                    if lost:
                        # A word whose letters all stand in the output, in
                        # order, was split where the library's text tool
                        # joins (glyphs far apart for their size): named
                        # apart from words lost.
                        flat = re.sub(r"\s+", "", text)
                        gone = sorted(w for w in lost if w not in flat)
                        split = sorted(lost - set(gone))
                        if gone:
                            problems.append("%d of %d words lost: %s" % (len(gone), len(ref), " ".join(gone[:6])))
                        if split:
                            result += " (split: %s)" % " ".join(split[:3])
    elif run.rc in (1, 3):
        result = "fails: " + (run.reason[:70] or "?")
        if not run.reason:
            problems.append("failure without a reason in our words")
        if run.outputs:
            problems.append("left in output: %s" % " ".join(run.outputs[:3]))
    else:
        result = "exit %d" % run.rc
        if run.outputs and run.rc != 0:
            problems.append("left in output: %s" % " ".join(run.outputs[:3]))
    return result, problems


# --- Driver ----------------------------------------------------------------------

def parallel(jobs, cores, work_fn):
    """Runs work_fn(job, core) with one job a core at a time; results in order."""
    todo = queue.Queue()
    for i, job in enumerate(jobs):
        todo.put((i, job))
    results = [None] * len(jobs)

    def worker(core):
        while True:
            try:
                i, job = todo.get_nowait()
            except queue.Empty:
                return
            try:
                results[i] = work_fn(job, core)
            except Exception as e:  # noqa: BLE001  (a checker's fault must not stop the sweep)
                print("checking %r failed: %s" % (job, e), flush=True)
                results[i] = None

    threads = [threading.Thread(target=worker, args=(c,)) for c in cores]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def scaling(a, tool, cores):
    """The layout families at two sizes: time per doubling, then the cancel
    table. Returns the exit status."""
    work = tempfile.mkdtemp(prefix="folvane-scaling-")
    subprocess.run([sys.executable, os.path.join(HOSTILE, "make_fixtures.py"), "--scaling", work], check=True)
    sys.path.insert(0, HOSTILE)
    import make_fixtures  # noqa: E402
    labels = a.variants.split(",") if a.variants else ["docx", "txt"]
    variants = [v for v in VARIANTS if v[0] in labels]
    families = [f for f in make_fixtures.SCALING if not a.only or f[0] in a.only.split(",")]
    jobs = [(family, n, v) for family, _, small, large in families for n in (small, large) for v in variants]
    lock = threading.Lock()

    def one(job, core):
        family, n, variant = job
        pdf = os.path.join(work, "%s-%d.pdf" % (family, n))
        run = convert(tool, variant, pdf, core, a.limit, work)
        shutil.rmtree(run.base, ignore_errors=True)
        with lock:
            print("%-20s %8d %-6s %6.2f %6.2f %7.0f  exit %d" % (family, n, variant[0], run.wall, run.cpu, run.mb,
                                                                run.rc), flush=True)
        return (family, n, variant, run)

    print("%-20s %8s %-6s %6s %6s %7s" % ("family", "size", "type", "wall", "cpu", "MB"))
    runs = {(f, n, v[0]): r for f, n, v, r in filter(None, parallel(jobs, cores, one))}
    failures = []
    print("\nPer doubling (processor seconds)")
    for family, _, small, large in families:
        for v in variants:
            lo, hi = runs.get((family, small, v[0])), runs.get((family, large, v[0]))
            if not lo or not hi:
                continue
            problems = []
            if lo.rc != 0 or hi.rc != 0 or hi.timed_out:
                problems.append("exit %d / %d%s" % (lo.rc, hi.rc, " (killed)" if hi.timed_out else ""))
            ratio = hi.cpu / lo.cpu if lo.cpu > 0 else 0.0
            if hi.cpu >= 0.5 and ratio > a.doubling:
                problems.append("x%.2f > x%.1f" % (ratio, a.doubling))
            print("%-20s %-6s %8d %6.2f s  %8d %6.2f s  x%.2f  %.0f / %.0f MB%s" % (
                family, v[0], small, lo.cpu, large, hi.cpu, ratio, lo.mb, hi.mb,
                ("  !! " + "; ".join(problems)) if problems else ""))
            if problems:
                failures.append((family, v[0], problems))
    if a.sigterm:
        print("\nCancel: the larger of each family, signalled at a third and two thirds of its time")
        term_jobs = [(family, large, v, share, sig) for family, _, _, large in families for v in variants
                     if (family, large, v[0]) in runs and runs[(family, large, v[0])].wall >= 1.0
                     for share in (1 / 3.0, 2 / 3.0) for sig in (signal.SIGTERM, signal.SIGINT)]

        def one_term(job, core):
            family, n, variant, share, sig = job
            pdf = os.path.join(work, "%s-%d.pdf" % (family, n))
            at = runs[(family, n, variant[0])].wall * share
            run = convert(tool, variant, pdf, core, a.limit, work, term_after=at, term_signal=sig)
            problems = []
            took = run.end - run.term_at if run.term_at else None
            if took is None:
                problems.append("ended before the signal (exit %d)" % run.rc)
            else:
                if took > a.cancel:
                    problems.append("%.2f s after the signal" % took)
                if run.rc != 3:
                    problems.append("exit %d" % run.rc)
                if run.outputs:
                    problems.append("left in output: %s" % " ".join(run.outputs[:3]))
                if run.left_tmp:
                    problems.append("left in TMPDIR: %s" % " ".join(run.left_tmp[:3]))
            shutil.rmtree(run.base, ignore_errors=True)
            with lock:
                print("%-20s %-6s %-7s at %5.2f s: %s%s" % (
                    family, variant[0], signal.Signals(sig).name, at,
                    "%.2f s, exit %d" % (took, run.rc) if took is not None else "-",
                    ("  !! " + "; ".join(problems)) if problems else ""), flush=True)
            return (family, variant, sig, problems)

        for family, variant, sig, problems in filter(None, parallel(term_jobs, cores, one_term)):
            if problems:
                failures.append(("%s %s" % (signal.Signals(sig).name, family), variant[0], problems))
    print("\n%d families, %d with problems" % (len(families), len(failures)))
    for name, label, problems in failures:
        print("  %s as %s: %s" % (name, label, "; ".join(problems)))
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


LINES_MEMORY_SIZES = (25000, 50000, 100000)
LINES_MEMORY_TYPES = ("txt", "docx", "xlsx1")


def lines_memory(a, tool, cores):
    """Peak memory of one page of many short lines, by its line count.
    Returns the exit status."""
    work = tempfile.mkdtemp(prefix="folvane-lines-memory-")
    sys.path.insert(0, HOSTILE)
    import make_fixtures  # noqa: E402
    make_fixtures.HERE = work
    for n in LINES_MEMORY_SIZES:
        make_fixtures.two_column_lines("lines-%d.pdf" % n, n)
    variants = [v for v in VARIANTS if v[0] in LINES_MEMORY_TYPES]
    jobs = [(n, v) for v in variants for n in LINES_MEMORY_SIZES]

    def one(job, core):
        n, variant = job
        # A page of 100,000 lines is slow where a stage is not linear yet:
        # the limit here is on memory, not on time.
        run = convert(tool, variant, os.path.join(work, "lines-%d.pdf" % n), core, max(a.limit, 600), work)
        shutil.rmtree(run.base, ignore_errors=True)
        return (n, variant[0], run)

    runs = {(n, label): run for n, label, run in filter(None, parallel(jobs, cores, one))}
    failures = []
    print("%-6s %s   KB a line" % ("type", "  ".join("%7d lines" % n for n in LINES_MEMORY_SIZES)))
    for v in variants:
        row = [runs.get((n, v[0])) for n in LINES_MEMORY_SIZES]
        cells = ["%8.0f MB%s" % (r.mb, "!" if r.rc != 0 else " ") if r else "%11s" % "-" for r in row]
        first, last = row[0], row[-1]
        per_line = ""
        if first and last and first.rc == 0 and last.rc == 0:
            per_line = "%.1f" % ((last.mb - first.mb) * 1024 / (LINES_MEMORY_SIZES[-1] - LINES_MEMORY_SIZES[0]))
        problems = []
        if last is None or last.rc != 0:
            problems.append("the largest page did not convert")
        elif last.mb > a.lines_memory_mb:
            problems.append("%.0f MB > %.0f MB" % (last.mb, a.lines_memory_mb))
        print("%-6s %s   %s%s" % (v[0], "  ".join(cells), per_line, ("  !! " + "; ".join(problems)) if problems else ""))
        if problems:
            failures.append((v[0], problems))
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser(prog="hostile_sweep.py")
    p.add_argument("--build", required=True)
    p.add_argument("--cores", default="0")
    p.add_argument("--only", help="fixture names (comma-separated), default every one")
    p.add_argument("--variants", help="variant labels (comma-separated), default every one")
    p.add_argument("--limit", type=float, default=20)
    p.add_argument("--memory", type=float, default=1024)
    p.add_argument("--sigterm", action="store_true")
    p.add_argument("--slow", type=float, default=2.0)
    p.add_argument("--no-large", action="store_true", help="leave out the 100,000-form chain")
    p.add_argument("--csv")
    p.add_argument("--scaling", action="store_true", help="the layout families at two sizes instead")
    p.add_argument("--doubling", type=float, default=2.2)
    p.add_argument("--cancel", type=float, default=1.0)
    p.add_argument("--lines-memory", action="store_true", help="the peak memory of pages of many lines instead")
    p.add_argument("--lines-memory-mb", type=float, default=500)
    a = p.parse_args()
    tool = os.path.join(os.path.abspath(a.build), "bin", "folvane-convert")
    cores = [int(c) for c in a.cores.split(",")]
    if a.lines_memory:
        return lines_memory(a, tool, cores)
    if a.scaling:
        return scaling(a, tool, cores)
    variants = [v for v in VARIANTS if not a.variants or v[0] in a.variants.split(",")]
    work = tempfile.mkdtemp(prefix="folvane-sweep-")
    pdfs = sorted(os.path.join(HOSTILE, f) for f in os.listdir(HOSTILE) if f.endswith(".pdf"))
    pdfs.append(os.path.join(ROOT, "tests", "fixtures", "text", "vertical.pdf"))
    if not a.no_large:
        subprocess.run([sys.executable, os.path.join(HOSTILE, "make_fixtures.py"), "--large", work], check=True)
        pdfs.append(os.path.join(work, "form-chain-100000.pdf"))
    if a.only:
        names = a.only.split(",")
        pdfs = [f for f in pdfs if os.path.basename(f) in names or os.path.basename(f)[:-4] in names]
    failures = []
    rows = []
    lock = threading.Lock()

    def one(job, core):
        pdf, variant = job
        run = convert(tool, variant, pdf, core, a.limit, work)
        result, problems = judge(run, variant, pdf, a.limit, a.memory)
        if os.path.basename(pdf) == "vertical.pdf" and run.rc == 0 and variant[3]:
            flat = re.sub(r"\s+", "", output_text(variant[1], run.out))
            at = [flat.find(line) for line in VERTICAL]
            # A sheet built from text positions places each line where it
            # stands: the lines are whole, their order is the page's.
            placed = variant[1] in ("xlsx", "csv", "numbers") and "1" not in variant[2]
            if -1 in at or (at != sorted(at) and not placed):
                problems.append("vertical lines not whole or out of order: %s" % at)
        shutil.rmtree(run.base, ignore_errors=True)
        with lock:
            line = "%-28s %-14s %6.2f %6.2f %7.0f  %s%s" % (os.path.basename(pdf), variant[0], run.wall, run.cpu,
                                                           run.mb, result, ("  !! " + "; ".join(problems))
                                                           if problems else "")
            print(line, flush=True)
        return (pdf, variant, run, result, problems)

    print("%-28s %-14s %6s %6s %7s  %s" % ("fixture", "type", "wall", "cpu", "MB", "result"))
    jobs = [(pdf, v) for pdf in pdfs for v in variants]
    results = parallel(jobs, cores, one)
    results = [r for r in results if r]
    for pdf, variant, run, result, problems in results:
        rows.append((os.path.basename(pdf), variant[0], "%.2f" % run.wall, "%.2f" % run.cpu, "%.0f" % run.mb,
                     result, "; ".join(problems)))
        if problems:
            failures.append((os.path.basename(pdf), variant[0], problems))

    # The cut copies: their whole pages as a range.
    cut_jobs = [(c, v) for c in CUTS for v in variants
                if not a.only or c[0] in a.only.split(",") or c[0][:-4] in a.only.split(",")]

    def one_cut(job, core):
        (name, reason, first, last), variant = job
        pdf = os.path.join(HOSTILE, name)
        problems = []
        whole = convert(tool, variant, pdf, core, a.limit, work)
        if whole.rc != 1 or reason not in whole.stderr:
            problems.append("whole file: exit %d, %r" % (whole.rc, whole.reason))
        if whole.outputs:
            problems.append("whole file left %s" % whole.outputs[:3])
        shutil.rmtree(whole.base, ignore_errors=True)
        pages = "%d-%d" % (first, last)
        part = convert(tool, variant, pdf, core, a.limit, work, pages=pages)
        if part.rc != 0:
            problems.append("range %s: exit %d, %r" % (pages, part.rc, part.reason))
        elif variant[3]:
            got = words(output_text(variant[1], part.out))
            lost = {str(k) for k in range(first, last + 1)} - got
            if lost or not {"Page", "words", "here"} <= got:
                problems.append("range %s lost page numbers %s" % (pages, sorted(lost, key=int)[:5]))
        shutil.rmtree(part.base, ignore_errors=True)
        with lock:
            print("cut %-24s %-14s whole: exit %d; %s: exit %d%s" % (name, variant[0], whole.rc, pages, part.rc,
                                                                   ("  !! " + "; ".join(problems)) if problems else ""),
                  flush=True)
        return (name, variant, problems)

    if cut_jobs:
        print("\nCut copies: the whole file, then its whole pages as a range")
        for name, variant, problems in filter(None, parallel(cut_jobs, cores, one_cut)):
            if problems:
                failures.append(("cut " + name, variant[0], problems))

    if a.sigterm:
        slow = [(pdf, variant, run.wall) for pdf, variant, run, _, _ in results
                if run.cpu >= a.slow and not run.timed_out]
        print("\nSIGTERM at a third of the run's time (%d slow runs)" % len(slow))

        def one_term(job, core):
            pdf, variant, wall = job
            run = convert(tool, variant, pdf, core, a.limit, work, term_after=max(0.5, wall / 3))
            problems = []
            took = run.end - run.term_at if run.term_at else None
            if run.term_at is None:
                problems.append("ended before the signal (exit %d)" % run.rc)
            else:
                if took > 3:
                    problems.append("%.1f s after SIGTERM" % took)
                if run.rc != 3:
                    problems.append("exit %d" % run.rc)
                if run.outputs:
                    problems.append("left in output: %s" % " ".join(run.outputs[:3]))
                if run.left_tmp:
                    problems.append("left in TMPDIR: %s" % " ".join(run.left_tmp[:3]))
            shutil.rmtree(run.base, ignore_errors=True)
            with lock:
                print("term %-24s %-14s %s%s" % (os.path.basename(pdf), variant[0],
                                                "%.2f s, exit %d" % (took, run.rc) if took is not None else "-",
                                                ("  !! " + "; ".join(problems)) if problems else ""), flush=True)
            return (pdf, variant, problems)

        for pdf, variant, problems in filter(None, parallel(slow, cores, one_term)):
            if problems:
                failures.append(("SIGTERM " + os.path.basename(pdf), variant[0], problems))

    if a.csv:
        with open(a.csv, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["fixture", "type", "wall s", "cpu s", "peak MB", "result", "problems"])
            w.writerows(rows)
    print("\n%d runs, %d with problems" % (len(rows), len(failures)))
    for name, label, problems in failures:
        print("  %s as %s: %s" % (name, label, "; ".join(problems)))
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

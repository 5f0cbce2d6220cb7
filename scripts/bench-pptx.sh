#!/bin/bash
# PowerPoint output speed: pages per second of folvane-convert --type pptx on
# the chart fixture and on a generated 50-page document (text, a ruled table
# and drawings on every page). Not part of the tests.
#   scripts/bench-pptx.sh [path/to/folvane-convert] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/bin/folvane-convert}
[ -x "$tool" ] || tool=$root/build/test/bin/folvane-convert
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/fifty.pdf" "$root/tests/fixtures" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from pdfwriter import document, rect, text, y
pages = []
for n in range(50):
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
    pages.append({"content": c})
document(sys.argv[1], pages)
PY

echo "converter: $tool"
python3 - "$tool" "$runs" "$work" "$root/tests/fixtures/images/chart.pdf" "$work/fifty.pdf" <<'PY'
import os, re, shutil, subprocess, sys, time
tool, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for pdf in sys.argv[4:]:
    pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout).group(1))
    best = None
    for _ in range(runs):
        out = os.path.join(work, "out")
        shutil.rmtree(out, ignore_errors=True)
        os.mkdir(out)
        start = time.perf_counter()
        subprocess.run([tool, "--type", "pptx", "--out", out, pdf], check=True, capture_output=True)
        t = time.perf_counter() - start
        best = t if best is None else min(best, t)
    print("%-12s %3d pages  best of %d: %6.3f s  %7.1f pages/s" % (os.path.basename(pdf), pages, runs, best, pages / best))
PY

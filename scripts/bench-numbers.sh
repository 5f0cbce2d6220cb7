#!/bin/sh
# Numbers output speed: converts a generated 50-page PDF, each page a ruled
# table of 20 rows and 5 columns of words and numbers, with the built
# converter and prints pages per second and the size of index.xml.
#
#   scripts/bench-numbers.sh [BUILD_DIR]    (default build/release)
set -eu
. "$(dirname "$0")/bench/converter.sh"

FOLVANE_ROOT=$here python3 - "$work/tables50.pdf" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["FOLVANE_ROOT"], "tests", "fixtures"))
from pdfwriter import document, text, y
words = "north south east west apples pears plums figs total".split()
cols = [72 + i * 92 for i in range(6)]
rows = [80 + i * 30 for i in range(21)]
pages = []
for p in range(50):
    ops = "0 0 0 RG 1 w\n"
    for r in rows:
        ops += "%g %g m %g %g l S\n" % (cols[0], y(r), cols[-1], y(r))
    for c in cols:
        ops += "%g %g m %g %g l S\n" % (c, y(rows[0]), c, y(rows[-1]))
    for r in range(20):
        for c in range(5):
            cell = words[(p + r + c) % len(words)] if c % 2 == 0 else "%d,%03d.%02d" % (p + r, 7 * c + r, c)
            ops += text(cols[c] + 6, rows[r] + 8, 10, cell)
    pages.append({"content": ops})
document(sys.argv[1], pages)
PY

out=$work/out
mkdir -p "$out"
start=$(date +%s.%N)
"$tool" --type numbers --out "$out" "$work/tables50.pdf" >/dev/null
end=$(date +%s.%N)
tables=$(unzip -p "$out/tables50.numbers" index.xml | grep -o '<sf:tabular-info ' | wc -l)
size=$(unzip -p "$out/tables50.numbers" index.xml | wc -c)
awk -v s="$start" -v e="$end" -v n=50 -v t="$tables" -v b="$size" \
    'BEGIN { printf "%6.1f pages/s  %d tables  index.xml %d bytes\n", n / (e - s), t, b }'

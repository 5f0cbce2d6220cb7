#!/bin/sh
# Pages output speed: converts a generated 50-page text PDF with the built
# converter and prints pages per second and the size of index.xml, for the
# default text-box layout and the flowing layout.
#
#   scripts/bench-pages.sh [BUILD_DIR]    (default build/release)
set -eu
. "$(dirname "$0")/bench/converter.sh"

FOLVANE_ROOT=$here python3 - "$work/text50.pdf" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["FOLVANE_ROOT"], "tests", "fixtures"))
from pdfwriter import document, text
words = ("the quick brown fox jumps over a lazy dog while seven wizards "
         "box and quiz the jovial judge on every page of this long report").split()
pages = []
for p in range(50):
    content = ""
    for line in range(45):
        row = " ".join(words[(p + line + i) % len(words)] for i in range(12))
        content += text(72, 60 + line * 15, 11, row)
    pages.append({"content": content})
document(sys.argv[1], pages, (("F1", "TimesNewRomanPSMT"),))
PY

for layout in "" --flowing-text; do
    out=$work/out${layout}
    mkdir -p "$out"
    start=$(date +%s.%N)
    "$tool" --type pages $layout --out "$out" "$work/text50.pdf" >/dev/null
    end=$(date +%s.%N)
    size=$(unzip -p "$out/text50.pages" index.xml | wc -c)
    awk -v s="$start" -v e="$end" -v n=50 -v b="$size" -v l="${layout:-text boxes}" \
        'BEGIN { printf "%-15s %6.1f pages/s  index.xml %d bytes (%.0f per page)\n", l, n / (e - s), b, b / n }'
done

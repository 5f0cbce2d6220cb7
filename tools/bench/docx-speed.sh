#!/usr/bin/env bash
# Word output speed and memory on big text PDFs: makes a text PDF of N pages
# for each N (default 60 500 1000), converts it with folvane-convert (release
# build), runs mutool's structured-text extraction on the same file in the
# same run, and prints both times, their ratio and the converter's peak
# memory. A benchmark, not a test: the figures depend on the machine.
#   bash tools/bench/docx-speed.sh [N...]      (FOLVANE_BENCH_BUILD: build dir)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${FOLVANE_BENCH_BUILD:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target folvane-convert >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(60 500 1000)

# A text source of n pages: a heading and five paragraphs of plain prose each.
make_source() {
  python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
words = ("the converter reads every page and rebuilds it as paragraphs of styled runs "
         "with the fonts sizes and colours of the source so that the text can be edited").split()
out = []
for p in range(n):
    if p:
        out.append("=== page ===")
    out.append("# Chapter %d" % (p + 1))
    for q in range(5):
        out.append("")
        out.append(" ".join(words[(p + q + k) % len(words)] for k in range(70)))
print("\n".join(out))
PY
}

printf '%6s %12s %12s %7s %12s\n' pages convert_s mutool_s ratio peak_MB
for n in "${sizes[@]}"; do
  make_source "$n" >"$work/book.txt"
  python3 "$root/samples/make_pdf.py" "$work/book.txt" "$work/book-$n.pdf"
  rm -f "$work/book-$n.docx"
  s=$(date +%s.%N)
  /usr/bin/time -f %M -o "$work/peak" "$build/bin/folvane-convert" "$work/book-$n.pdf" >/dev/null 2>"$work/err" ||
    { cat "$work/err"; exit 1; }
  e=$(date +%s.%N)
  m0=$(date +%s.%N)
  mutool draw -F stext -o "$work/out.stext" "$work/book-$n.pdf" >/dev/null 2>&1
  m1=$(date +%s.%N)
  convert_s=$(echo "$e - $s" | bc -l)
  mutool_s=$(echo "$m1 - $m0" | bc -l)
  printf '%6d %12.2f %12.2f %7.1f %12.0f\n' "$n" "$convert_s" "$mutool_s" "$(echo "$convert_s / $mutool_s" | bc -l)" \
    "$(echo "$(tail -n 1 "$work/peak") / 1024" | bc -l)"
done

#!/usr/bin/env bash
# Speed of the OCR road: pages per second of `folvane-convert --ocr` (release
# build, one recogniser thread) against the `tesseract` program reading the
# same pages as 288-dpi rasters with automatic page segmentation. Not a test;
# prints both figures and their time ratio.
#   bash scripts/ocr-benchmark.sh [FILE.pdf] [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pdf="${1:-$root/tests/fixtures/ocr/scans.pdf}"
rounds="${2:-3}"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target folvane-convert >/dev/null
export OMP_THREAD_LIMIT=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pages="$(mutool info "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')"
mutool draw -q -r 288 -c rgb -o "$work/page-%d.png" "$pdf" 2>/dev/null

now() { date +%s.%N; }
calc() { python3 -c "print($1)"; }
start="$(now)"
for ((r = 0; r < rounds; r++)); do
  for ((p = 1; p <= pages; p++)); do
    tesseract "$work/page-$p.png" - --psm 3 >/dev/null 2>&1
  done
done
engine="$(calc "$(now) - $start")"

start="$(now)"
for ((r = 0; r < rounds; r++)); do
  mkdir -p "$work/out-$r"
  "$build/bin/folvane-convert" --ocr --lang eng --out "$work/out-$r" "$pdf" >/dev/null 2>&1
done
road="$(calc "$(now) - $start")"

n=$((pages * rounds))
printf 'tesseract:      %d pages in %.2f s, %.2f pages/s\n' "$n" "$engine" "$(calc "$n / $engine")"
printf 'folvane --ocr:  %d pages in %.2f s, %.2f pages/s\n' "$n" "$road" "$(calc "$n / $road")"
printf 'time ratio:     %.2f\n' "$(calc "$road / $engine")"

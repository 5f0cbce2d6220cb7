#!/usr/bin/env bash
# Speed and memory of the recognition road of every output type beside the
# Word road on the same scans: for a 50-page scan, pages per second of
# `folvane-convert --ocr` (release build, one recogniser thread), the peak
# memory of each type's job and its ratio to the Word job's, and the size of
# the Pages document's index.xml. The spreadsheet and Numbers jobs keep every
# page until they finish, so their ratio is the one to watch. A benchmark,
# not a test: the figures depend on the machine.
#   bash tools/bench/ocr-roads.sh [FILE.pdf] [TYPE...]   (FOLVANE_BENCH_BUILD: build dir)
# A TYPE is a --type name, or NAME:METHOD for the spreadsheets' detection
# method (xlsx:1, csv:2).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pdf="${1:-$root/tests/fixtures/ocr/scans.pdf}"
shift || true
types=("$@")
if [ ${#types[@]} -eq 0 ]; then
  types=(pptx xlsx:1 xlsx:2 csv:1 csv:2 rtf doc pages numbers key)
fi
build="${FOLVANE_BENCH_BUILD:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target folvane-convert >/dev/null
export OMP_THREAD_LIMIT=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Fifty pages: the scan's pages repeated.
pages="$(mutool info "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')"
list=""
for ((i = 0; i < 50; i++)); do list="$list,$(( i % pages + 1 ))"; done
mutool merge -o "$work/fifty.pdf" "$pdf" "${list#,}" >/dev/null 2>&1

calc() { python3 -c "print($1)"; }
word_kb=0
printf '%-9s %6s %8s %8s %9s\n' type pages seconds peak_MB x_Word
for entry in docx "${types[@]}"; do
  type="${entry%%:*}"
  options=()
  if [ "$entry" != "$type" ]; then options=(--detect-method "${entry#*:}"); fi
  out="$work/${entry/:/-}"
  mkdir -p "$out"
  status=0
  /usr/bin/time -f '%e %M' -o "$out.time" \
    "$build/bin/folvane-convert" --type "$type" "${options[@]}" --ocr --lang eng --out "$out" "$work/fifty.pdf" \
    >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    printf '%-9s failed (exit %d)\n' "$entry" "$status"
    continue
  fi
  read -r seconds kb < <(tail -n 1 "$out.time")
  if [ "$type" = docx ]; then word_kb=$kb; fi
  printf '%-9s %6d %8.2f %8.1f %9.2f' "$entry" 50 "$seconds" "$(calc "$kb / 1024")" "$(calc "$kb / $word_kb")"
  if [ "$type" = pages ]; then
    printf '  (index.xml %d KB)' "$(( $(unzip -p "$out/fifty.pages" index.xml | wc -c) / 1024 ))"
  fi
  printf '\n'
done

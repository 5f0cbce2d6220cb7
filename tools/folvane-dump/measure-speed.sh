#!/usr/bin/env bash
# Reading speed: pages per second of folvane-dump (release build) over a
# 50-page text PDF, next to mutool's structured-text extraction of the same
# file. Best of five runs of each, run in turns.
#   bash tools/folvane-dump/measure-speed.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVANE_TESTS=OFF > /dev/null
cmake --build "$build" --target folvane-dump > /dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/tests/fixtures/engine/make_fixtures.py" --speed "$work/speed50.pdf"
best() { sort -n | head -1; }
seconds() { local s e; s=$(date +%s.%N); "$@" > /dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
dump=(); stext=()
for _ in 1 2 3 4 5; do
  dump+=("$(seconds "$build/bin/folvane-dump" "$work/speed50.pdf")")
  stext+=("$(seconds mutool draw -F stext -o "$work/out.stext" "$work/speed50.pdf")")
done
d=$(printf '%s\n' "${dump[@]}" | best)
m=$(printf '%s\n' "${stext[@]}" | best)
printf 'folvane-dump:         %.3f s, %.0f pages/s\n' "$d" "$(echo "50 / $d" | bc -l)"
printf 'mutool draw -F stext: %.3f s, %.0f pages/s\n' "$m" "$(echo "50 / $m" | bc -l)"

#!/usr/bin/env bash
# Fuzzes the converter: builds the libFuzzer targets, one per output road
# (fuzz_docx, fuzz_images, fuzz_pptx, fuzz_xlsx1, fuzz_xlsx2, fuzz_csv1,
# fuzz_csv2, fuzz_pages, fuzz_numbers, fuzz_key; the 1 and 2 of the
# spreadsheet targets are the table-detection method) with clang,
# AddressSanitizer and UBSan in a tree of their own, and runs each for SECONDS
# (default 600) on a seed corpus of the committed fixture PDFs,
# FOLVANE_FUZZ_JOBS (default 2) at a time. An input that runs longer than
# FOLVANE_FUZZ_TIMEOUT seconds (default 20) is a time-out finding; the fuzzer
# measures wall time, so on a busy machine give it more, or the slow seeds
# end the run before it starts.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (no TARGET: all of them)
#
# Every crash, leak, time-out or out-of-memory input lands in
# build/fuzz/findings/<target>/; shrink it (the target's -minimize_crash=1)
# and commit it under tests/fixtures/fuzz/, where ctest runs it through
# folvane-convert on every run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
shift || true
all=(fuzz_docx fuzz_images fuzz_pptx fuzz_xlsx1 fuzz_xlsx2 fuzz_csv1 fuzz_csv2 fuzz_pages fuzz_numbers fuzz_key)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")
jobs="${FOLVANE_FUZZ_JOBS:-2}"
timeout="${FOLVANE_FUZZ_TIMEOUT:-20}"
build="${FOLVANE_FUZZ_BUILD:-$root/build/fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_FUZZ=ON -DFOLVANE_TESTS=OFF \
  -DCMAKE_C_COMPILER="${CC:-clang-14}" -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" >/dev/null
cmake --build "$build" -j"${FOLVANE_FUZZ_BUILD_JOBS:-4}" --target "${targets[@]}"

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
# A page that is slow on purpose seeds by its reduced form (reduced/ beside
# it, of the same name): the full form runs past any time-out under the
# sanitizers and ends its target at the first input. Both forms share a name,
# so the reduced one is copied last.
find "$root/tests/fixtures" "$root/tests/Driver/fixtures" -name '*.pdf' -size -100k -not -path '*/reduced/*' \
  -exec cp {} "$seeds/" \;
find "$root/tests/fixtures" -path '*/reduced/*.pdf' -size -100k -exec cp {} "$seeds/" \;

# Leaks are findings too; the converter's own temporary folders stay inside
# a scratch TMPDIR that is removed afterwards.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Fontconfig builds its caches on first use and keeps them for the process:
# not a leak of ours, but it shows up as one of the first input.
suppressions="$build/lsan.supp"
printf 'leak:libfontconfig.so\n' >"$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

run() {
  local target="$1" corpus="$build/corpus/$1" findings="$build/findings/$1"
  mkdir -p "$corpus" "$findings" "$scratch/$target"
  (cd "$findings" && TMPDIR="$scratch/$target" "$build/bin/$target" "$corpus" "$seeds" \
      -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=262144 \
      -artifact_prefix="$findings/" -print_final_stats=1 -close_fd_mask=3 >"$build/$target.log" 2>&1)
}

status=0
pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
  if [[ ${#pids[@]} -ge $jobs ]]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do
  echo "== $target"
  grep -E "stat::|cov:|SUMMARY|ERROR" "$build/$target.log" | tail -6 || true
  ls "$build/findings/$target"
done
exit $status

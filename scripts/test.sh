#!/usr/bin/env bash
# The test command: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer (and, beside it, the release converter that the
# slow-on-purpose inputs run through), and runs every test; the driver's
# stress test and the window's queued reports also run under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
jobs="$(nproc)"

build="${FOLVANE_TEST_BUILD:-$root/build/test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_SANITIZE=ON -DFOLVANE_TESTS=ON
# The driver's lost-wake-up stress test once more, under ThreadSanitizer, in a
# build tree of its own; only the programs run there are built.
tsan="${FOLVANE_TSAN_BUILD:-$root/build/tsan}"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_TSAN=ON -DFOLVANE_TESTS=ON
# Both trees build at once: each alone leaves cores idle while its last, long
# units compile and link.
cmake --build "$build" -j"$jobs" &
main_build=$!
cmake --build "$tsan" -j"$jobs" --target DriverStressTests AppBatchTests AppWindowTests ocr_pipeline_tests &
tsan_build=$!
if ! wait "$main_build"; then
  kill "$tsan_build" 2>/dev/null || true
  wait "$tsan_build" || true
  exit 1
fi
wait "$tsan_build"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
(cd "$tsan" && ctest --output-on-failure -R '^ConvertModuleStressTest\.')
# Pages recognised on every core, handed back in order.
(cd "$tsan" && ctest --output-on-failure -R '^COcrPipelineTest\.PagesReadAheadMatchPagesReadOneByOne$')
# The window's reports from the driver's worker, queued to the main thread:
# the batch alone, then through the window (Qt is not built with the
# sanitizer; its own allocations are excused by the suppressions file).
(cd "$tsan" && ctest --output-on-failure -R '^BatchRunTest\.')
(cd "$tsan" && TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$root/tests/App/qt-pool.tsan.supp" \
  ctest --output-on-failure -R '^WindowTest\.(FullBatch|Cancel|Quitting)')

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# On a fresh tree ctest knows no test's time and starts them in the order
# they are defined, so the longest could start last; seed it with the times
# of an earlier run (ctest keeps its own from then on).
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp "$root/tests/ctest-costs.txt" "$costs"
fi
# Every test carries a time-out of at least ten times its time on two cores;
# one without a time-out of its own gets this one.
ctest --output-on-failure -j"$jobs" --timeout 1800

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
# The tests start the Python interpreter itself, not a version manager's shim
# in front of it (pyenv's is a bash script that starts more bash at every
# call, some thousand times a run).
python="$(python3 -c 'import sys; print(sys.executable)')"
export PATH="$(dirname "$python"):$PATH"
# The driver's lost-wake-up stress test once more, under ThreadSanitizer, in a
# build tree of its own; only the programs run there are built. It links
# with the default linker, which (unlike lld) fails a program that names a
# static archive after the libraries the archive needs; the release
# converter's tree beside the instrumented one does too (tests/CMakeLists.txt).
tsan="${FOLVANE_TSAN_BUILD:-$root/build/tsan}"
started=$SECONDS
phase() { echo "test.sh: $1 after $((SECONDS - started)) s"; }
# Both trees are configured and built at once: each alone leaves cores idle
# while its last, long steps run.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_SANITIZE=ON -DFOLVANE_TESTS=ON \
  -DPython3_EXECUTABLE="$python" &
main_configure=$!
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_TSAN=ON -DFOLVANE_TESTS=ON \
  -DFOLVANE_LLD=OFF &
tsan_configure=$!
wait "$main_configure"
wait "$tsan_configure"
phase "both trees configured"

# The ThreadSanitizer runs, each of a few tests, follow their tree's build
# while the other tree still builds and tests; their output is shown at the
# end. The second is the pages recognised on every core and handed back in
# order; the third, a batch's cancel reaching a real job inside its page
# (the flag, the polls and the library's cookies); the last two, the window's
# reports from the driver's worker queued to the main thread: the batch
# alone, then through the window (Qt is not built with the sanitizer; its own
# allocations are excused by the suppressions file).
tsan_log="$tsan/tsan-tests.log"
tsan_tests() {
  cmake --build "$tsan" -j"$jobs" --target DriverStressTests DriverCancelBatchTests AppBatchTests AppWindowTests \
    ocr_pipeline_tests \
    >"$tsan/build.log" 2>&1 || { cat "$tsan/build.log"; return 1; }
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  cd "$tsan"
  ctest --output-on-failure -R '^ConvertModuleStressTest\.' &&
    ctest --output-on-failure -R '^COcrPipelineTest\.PagesReadAheadMatchPagesReadOneByOne$' &&
    ctest --output-on-failure -R '^CCancelBatchTest\.' &&
    ctest --output-on-failure -R '^BatchRunTest\.' &&
    TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$root/tests/App/qt-pool.tsan.supp" \
      ctest --output-on-failure -R '^WindowTest\.(FullBatch|Cancel|Quitting)'
}
tsan_tests >"$tsan_log" 2>&1 &
tsan_run=$!
finish_tsan() {
  local status=0
  wait "$tsan_run" || status=$?
  echo "--- ThreadSanitizer runs"
  cat "$tsan_log"
  return "$status"
}
if ! cmake --build "$build" -j"$jobs"; then
  finish_tsan || true
  exit 1
fi
phase "sanitizer tree built"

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
status=0
ctest --output-on-failure -j"$jobs" --timeout 1800 || status=$?
phase "tests run"
finish_tsan || status=1
phase "ThreadSanitizer runs done"
exit "$status"

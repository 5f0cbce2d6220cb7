#!/usr/bin/env bash
# The conversion command: installs what converting needs (the test tools come
# with scripts/test.sh), builds the release build
# (build/release) and runs folvane-convert with the given arguments. Given no
# PDF file, it converts the bundled samples/sample.pdf into ./out/ (Word
# unless --type says otherwise).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --convert >&2
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVANE_TESTS=OFF >/dev/null
# folvane-dump too: the README sends readers to build/*/bin for it.
cmake --build "$build" -j"$(nproc)" --target folvane-convert folvane-dump >/dev/null

args=("$@")
have_file=0
have_out=0
skip_next=0
for arg in "${args[@]}"; do
  if [[ $skip_next -eq 1 ]]; then skip_next=0; continue; fi
  case "$arg" in
    --out) have_out=1; skip_next=1 ;;
    --type|--pages|--word-option|--dpi|--quality|--detect-method|--lang|--password-file|--owner-password-file|--cancel-after)
      skip_next=1 ;;
    -*) ;;
    *) have_file=1 ;;
  esac
done
if [[ $have_file -eq 0 ]]; then
  if [[ $have_out -eq 0 ]]; then
    mkdir -p out
    args+=(--out out)
  fi
  args+=("$root/samples/sample.pdf")
fi
exec "$build/bin/folvane-convert" "${args[@]}"

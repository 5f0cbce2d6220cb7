#!/usr/bin/env bash
# The window's look test: runs the real main window on a virtual X display
# (xcb platform), drops three files (one locked), then starts a batch, and
# saves a screenshot of the whole display at each step into docs/screenshots/
# (main-window.png, converting.png), then shows the table file's preview with
# a detected grid selected and a cell selection (preview-grid.png) and that
# page turned by the rotate tool (preview-rotated.png). Fails when a picture
# is blank.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FOLVANE_TEST_BUILD:-$root/build/test}"
out="$root/docs/screenshots"

if [[ "${1:-}" != "--inside" ]]; then
  cmake --build "$build" --target folvane-look
  mkdir -p "$out"
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1080x640x24" \
    bash "${BASH_SOURCE[0]}" --inside
  exit 0
fi

export QT_QPA_PLATFORM=xcb
# The X libraries keep caches until exit; only errors count here.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
fixtures="$root/tests/fixtures"
coproc LOOK { "$build/bin/folvane-look" "$fixtures/engine/plain.pdf" "$fixtures/engine/rc4.pdf" \
  "$fixtures/tables/ruled-3x3.pdf"; }
look_pid=$LOOK_PID  # bash forgets the coprocess's variables when it ends
shots=0
while read -r word name <&"${LOOK[0]}"; do
  [[ "$word" == "shot" ]] || continue
  import -window root "$out/$name.png"
  colours="$(convert "$out/$name.png" -format %k info:)"
  if (( colours < 16 )); then
    echo "app-screenshots: $name.png looks blank ($colours colours)" >&2
    exit 1
  fi
  echo "app-screenshots: $out/$name.png"
  shots=$((shots + 1))
  echo >&"${LOOK[1]}"
done
wait "$look_pid"
(( shots == 4 )) || { echo "app-screenshots: $shots of 4 pictures taken" >&2; exit 1; }

#!/usr/bin/env bash
# The window's look test: runs the real main window on a virtual X display
# (xcb platform) and saves a picture of it at each step into docs/screenshots/:
# three dropped files, one locked (main-window.png, the window at its
# smallest, 1060 x 601), a batch running (converting.png), a batch through the
# real converter in which a damaged file failed, its row's tip and the status
# line giving the reason (failed-row.png), the table file's preview with a
# detected grid selected and a cell selection (preview-grid.png), the notice
# after a grid edit (grid-notice.png), that page turned by the rotate tool
# (preview-rotated.png), the window at 1600 x 1000 (main-window-large.png) and
# the About window (about.png). Fails when a picture is blank.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FOLVANE_TEST_BUILD:-$root/build/test}"
out="$root/docs/screenshots"

if [[ "${1:-}" != "--inside" ]]; then
  cmake --build "$build" --target folvane-look
  mkdir -p "$out"
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -s "-screen 0 1600x1000x24" \
    bash "${BASH_SOURCE[0]}" --inside
  exit 0
fi

export QT_QPA_PLATFORM=xcb
# The X libraries keep caches until exit; only errors count here.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
fixtures="$root/tests/fixtures"
coproc LOOK { "$build/bin/folvane-look" "$fixtures/engine/plain.pdf" "$fixtures/engine/rc4.pdf" \
  "$fixtures/tables/ruled-3x3.pdf" "$fixtures/engine/truncated.pdf"; }
look_pid=$LOOK_PID  # bash forgets the coprocess's variables when it ends
shots=0
while read -r word name place <&"${LOOK[0]}"; do
  [[ "$word" == "shot" ]] || continue
  # The window's own place on the screen, without the rest of the display.
  import -window root -crop "$place" +repage "$out/$name.png"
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
(( shots == 8 )) || { echo "app-screenshots: $shots of 8 pictures taken" >&2; exit 1; }

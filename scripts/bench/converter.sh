# Sourced by the scripts/bench-*.sh benchmarks after `set -eu`, with the
# script's own arguments: finds the built converter (first argument, default
# build/release) and makes a working folder that goes when the script ends.
# Sets here (the tree), tool (the converter) and work (the folder).
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
tool=$build/bin/folvane-convert
[ -x "$tool" ] || { echo "no converter at $tool" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

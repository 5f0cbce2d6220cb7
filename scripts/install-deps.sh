#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Each area lists
# its packages in scripts/deps/*.list (one name a line, '#' starts a comment).
# A package only the tests need ends its line with "# test"; given --convert,
# only what building and converting need is installed.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

skip_tests=0
[[ "${1:-}" == "--convert" ]] && skip_tests=1
if [[ $skip_tests -eq 1 ]]; then
  mapfile -t wanted < <(cat "$here"/deps/*.list | grep -v '#[[:space:]]*test[[:space:]]*$' |
                        sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
else
  mapfile -t wanted < <(cat "$here"/deps/*.list | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
fi
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#wanted[@]} packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

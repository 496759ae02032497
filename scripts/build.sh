#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: installs what is missing, configures (once) and builds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
dir="$1"; shift
jobs="$(nproc)"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$here" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "$jobs"

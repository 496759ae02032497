#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: installs what is missing, configures and builds.
# -DVELORAN_TESTS=OFF builds the editor's bundle and the simulated device devsim only, without the test programs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
dir="$1"; shift
jobs="${JOBS:-$(nproc)}" # JOBS caps the parallel jobs
# Configured once, and again only when the options change (a build directory left by an older script, say).
options="$*"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.build-options" 2>/dev/null)" != "$options" ]; then
  cmake -S "$here" -B "$dir" -G Ninja "$@"
  printf '%s' "$options" > "$dir/.build-options"
fi
cmake --build "$dir" -j "$jobs"

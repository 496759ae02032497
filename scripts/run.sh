#!/usr/bin/env bash
# Sets up, builds and starts the editor. Only what running it needs is built: the editor's bundle and the
# simulated device devsim, not the test programs (scripts/test.sh builds those).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh" "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DVELORAN_BENCHMARKS=OFF -DVELORAN_TESTS=OFF
exec "$here/build/release/bundle/bin/veloran" "$@"

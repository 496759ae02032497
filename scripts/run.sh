#!/usr/bin/env bash
# Sets up, builds and starts the editor.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh" "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DVELORAN_BENCHMARKS=OFF
exec "$here/build/release/bundle/bin/veloran" "$@"

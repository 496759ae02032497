#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: the normal build, then the sanitizer build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"

# A server that was already running is someone else's: it is left running at the end.
jack="$("$here/scripts/jack.sh" start)" || { echo "$jack"; exit 1; }
echo "$jack"
if [[ "$jack" == *"JACK server started" ]]; then
  trap '"$here/scripts/jack.sh" stop' EXIT
fi
# The server is up: from here an end-to-end test that finds no JACK fails instead of skipping.
export VELORAN_REQUIRE_JACK=1

# Line tables (-g1) are all that the tests' stack traces need, and build far faster than full debug information;
# gold links the test programs in about half the time.
"$here/scripts/build.sh" "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORAN_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVELORAN_GOLD=ON -DVELORAN_WERROR=ON
ctest --test-dir "$here/build/test" --output-on-failure -j "$(nproc)" -LE bench

"$here/scripts/build.sh" "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVELORAN_SANITIZE=ON -DVELORAN_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DVELORAN_GOLD=ON -DVELORAN_WERROR=ON
ctest --test-dir "$here/build/asan" --output-on-failure -j "$(nproc)" -LE bench

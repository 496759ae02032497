#!/usr/bin/env bash
# bench.sh: builds Release and prints the benchmark figures (codec against memcpy, link overhead per
# exchange, the KantoPlus, Tavex25, ZemraPad and Tavex37 pages from open to first frame, the Oskel's whole-store
# export per exchange and WAV conversion, start-up to a shown window against the smallest Qt Widgets program
# as a ratio of medians).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/build/bench"
"$here/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DVELORAN_BENCHMARKS=ON
cmake --build "$dir" --target bench_codec bench_link bench_kanto_plus_open bench_tavex25 bench_zemra_pad bench_tavex37 bench_oskel bench_startup
export QT_QPA_PLATFORM=offscreen
"$dir/tests/bench_codec" "$@"
"$dir/tests/bench_link" "$@"
"$dir/tests/bench_kanto_plus_open"
"$dir/tests/bench_tavex25"
"$dir/tests/bench_zemra_pad"
"$dir/tests/bench_tavex37"
"$dir/tests/bench_oskel"
# Start-up is timed to a mapped window on a real (virtual) X display.
xvfb-run -a -s "-screen 0 1920x1080x24" "$dir/tests/bench_startup" 21

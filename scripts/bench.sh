#!/usr/bin/env bash
# bench.sh [ctest options]: builds Release and prints the benchmark figures (codec against memcpy, link overhead
# per exchange, the KantoPlus, Tavex25, ZemraPad and Tavex37 pages from open to first frame, the Oskel's
# whole-store export per exchange and WAV conversion, a page opened and closed a few hundred times, start-up to a
# shown window against the smallest Qt Widgets program as a ratio of medians).
# The figures are the tests CTest labels "bench", run one after another with their output; the options choose
# among them (bench.sh -R codec). The Google Benchmark ones take their flags from the environment
# (BENCHMARK_FILTER=..., BENCHMARK_MIN_TIME=...).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/build/bench"
"$here/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DVELORAN_BENCHMARKS=ON
ctest --test-dir "$dir" -L '^bench$' --verbose --no-tests=error "$@"

#!/usr/bin/env bash
# fuzz.sh <seconds>: builds the libFuzzer targets with clang (address + undefined-behaviour sanitizers)
# and runs each for that many seconds. Fails on any finding (an input that takes over 10 s counts); what was
# found is kept under fuzz-out/. JOBS caps the build's parallel jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"

dir="$here/build/fuzz"
CC=clang CXX=clang++ "$here/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DVELORAN_FUZZ=ON
# The targets are the programs the build links under tests/fuzz.
mapfile -t targets < <(ninja -C "$dir" -t targets all |
  sed -n 's#^tests/fuzz/\(fuzz_[A-Za-z0-9_]*\): CXX_EXECUTABLE_LINKER.*#\1#p' | sort)
((${#targets[@]})) || { echo "the build has no fuzz targets"; exit 1; }

out="$here/fuzz-out"
mkdir -p "$out/artifacts"
status=0
for target in "${targets[@]}"; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/tests/fuzz/seeds/$target" ] && seeds=("$here/tests/fuzz/seeds/$target")
  echo "== $target for ${seconds}s"
  log="$out/$target.log"
  if "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    grep -E 'ERROR|SUMMARY|runtime error|artifact' "$log" || tail -20 "$log"
    echo "!! $target found a fault (see $log and $out/artifacts)"
    status=1
  fi
done
exit $status

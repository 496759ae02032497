#!/usr/bin/env bash
# fuzz.sh <seconds>: builds the libFuzzer targets with clang (address + undefined-behaviour sanitizers)
# and runs each for that many seconds. Fails on any finding (an input that takes over 10 s counts); what was
# found is kept under fuzz-out/. JOBS caps the build's parallel jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
"$here/scripts/setup.sh"
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing"; exit 1; }

dir="$here/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELORAN_FUZZ=ON
fi
cmake --build "$dir" -j "${JOBS:-$(nproc)}"

out="$here/fuzz-out"
mkdir -p "$out/artifacts"
status=0
for target in fuzz_sysex fuzz_identity fuzz_port_name fuzz_manifest fuzz_smf fuzz_wav fuzz_device_image fuzz_preset_files; do
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  log="$out/$target.log"
  if "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$target-" "$corpus" "$here/tests/fuzz/seeds/$target" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    grep -E 'ERROR|SUMMARY|runtime error|artifact' "$log" || tail -20 "$log"
    echo "!! $target found a fault (see $log and $out/artifacts)"
    status=1
  fi
done
exit $status

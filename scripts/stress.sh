#!/usr/bin/env bash
# stress.sh <build-dir> <test>... [-- test-function...]: runs each test (its CTest name) as a starved machine
# would: several copies side by side, beside a busy loop per core and as many again, round after round.
# COPIES (6), ROUNDS (5) and BUSY (twice the cores) set the load; prints each failing run's output and a tally.
# A test whose outcome depends on how fast the machine runs fails here.
set -uo pipefail
dir="$(cd "$1" && pwd)"; shift
tests=(); args=()
while (($#)); do
  if [ "$1" = "--" ]; then shift; args=("$@"); break; fi
  tests+=("$1"); shift
done
copies="${COPIES:-6}"; rounds="${ROUNDS:-5}"; busy="${BUSY:-$(( $(nproc) * 2 ))}"

loops=()
for ((i = 0; i < busy; ++i)); do (while :; do :; done) & loops+=($!); done
trap 'kill "${loops[@]}" 2>/dev/null' EXIT

out="$(mktemp -d)"
failed=0; runs=0
for t in "${tests[@]}"; do
  # The command and environment CTest would use.
  read -r -a cmd < <(ctest --test-dir "$dir" -R "^${t}\$" --show-only=json-v1 |
    python3 -c 'import json,sys; t=json.load(sys.stdin)["tests"][0]; print(" ".join(t["command"]))')
  mapfile -t env < <(ctest --test-dir "$dir" -R "^${t}\$" --show-only=json-v1 |
    python3 -c 'import json,sys
t=json.load(sys.stdin)["tests"][0]
for p in t.get("properties", []):
    if p["name"] == "ENVIRONMENT":
        print("\n".join(p["value"]))')
  for ((r = 1; r <= rounds; ++r)); do
    pids=()
    for ((c = 1; c <= copies; ++c)); do
      env "${env[@]}" "${cmd[@]}" "${args[@]}" > "$out/$t.$r.$c" 2>&1 & pids+=($!)
    done
    for ((c = 1; c <= copies; ++c)); do
      runs=$((runs + 1))
      if ! wait "${pids[$((c - 1))]}"; then
        failed=$((failed + 1))
        echo "=== $t, round $r, copy $c failed:"
        grep -E "^(FAIL|   Loc|QWARN|Totals)|ERROR|Sanitizer" "$out/$t.$r.$c" | head -40
      fi
    done
  done
done
echo "stress: $((runs - failed)) of $runs runs passed"
rm -rf "$out"
[ "$failed" -eq 0 ]

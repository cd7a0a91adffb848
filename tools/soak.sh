#!/usr/bin/env bash
# Long checked runs under the sanitizers: the autopilot plays a company from a
# new game for DAYS days per seed, the company's invariants checked after every
# minute, several seeds side by side. Any sanitizer report, broken invariant or
# run past the time limit fails.
#   tools/soak.sh [DAYS] [SEEDS...]      defaults: 1000 days, seeds 1 2 3
set -euo pipefail
cd "$(dirname "$0")/.."
days=${1:-1000}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
limit=${SOAK_SECONDS:-1200}
sim=build-asan/bin/nuriwheel-sim
[ -x "$sim" ] || { echo "soak: build the sanitizer preset first (make test-asan)" >&2; exit 2; }

# Saves go to memory when the machine has it: the soak is about the rules, and
# syncing a disk after every change would only make it slower.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
dir=$(mktemp -d "$base/nuriwheel-soak.XXXXXX")
trap 'rm -rf "$dir"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0

start=$(date +%s)
pids=()
for seed in "${seeds[@]}"; do
  timeout "$limit" "$sim" --save "$dir/$seed.json" --autopilot --check --days "$days" \
    --seed "$seed" >"$dir/$seed.out" 2>"$dir/$seed.err" &
  pids+=($!)
done
status=0
for i in "${!seeds[@]}"; do
  seed=${seeds[$i]}
  if wait "${pids[$i]}"; then
    echo "soak seed $seed: $(tail -n 1 "$dir/$seed.err")" >&2
  else
    status=1
    echo "soak seed $seed FAILED:" >&2
    tail -n 30 "$dir/$seed.err" >&2
  fi
done
echo "soak: ${#seeds[@]} seeds x $days days in $(( $(date +%s) - start )) s" >&2
exit $status

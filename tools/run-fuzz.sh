#!/usr/bin/env bash
# Runs each fuzz target for the given number of seconds (default 60), starting
# from the saved games of the tests (old saves and one of each kind of fault),
# grown saves of several sizes and a few manifests. A finding fails the run
# and leaves its input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bin=build-fuzz/bin
mkdir -p build-fuzz/findings build-fuzz/corpus/save build-fuzz/corpus/manifest
cp tests/core/fixtures/*.json fuzz/corpus/save/*.json build-fuzz/corpus/save/
cp fuzz/corpus/manifest/* build-fuzz/corpus/manifest/

run() {
  local target=$1 corpus=$2
  echo "fuzzing $target for ${seconds}s" >&2
  "$bin/$target" "build-fuzz/corpus/$corpus" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-"
}

# Each target is single-threaded: as many run side by side as the machine has
# cores, so each still has a whole core for its time.
jobs=$(nproc)
running=0
status=0
for pair in fuzz-read-company:save fuzz-load-game:save fuzz-parse-update:manifest; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  run "${pair%%:*}" "${pair#*:}" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status

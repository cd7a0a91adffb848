#!/usr/bin/env bash
# Runs two builds of the runner side by side on the same seeded runs (the
# autopilot over several seeds, the scripts in tools/runs/, and runs from the
# kept saves) and compares their standard output, final save and trace byte
# for byte. For a change that must keep the game's behaviour.
#   tools/compare-runs.sh OLD_SIM NEW_SIM
# TRACE_IGNORE, an extended regular expression, drops matching trace lines
# from both sides first (for a change that adds a kind of trace record).
set -uo pipefail
cd "$(dirname "$0")/.."
old=$1 new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  "autopilot-1|--seed 1 --autopilot --check --days 120"
  "autopilot-2|--seed 2 --autopilot --check --days 120"
  "autopilot-3|--seed 3 --autopilot --days 400"
  "autopilot-4|--seed 4 --autopilot --check --days 60"
  "every-operation|--seed 5 --check --script tools/runs/every_operation.txt"
  "busy-days|--seed 8 --check --script tools/runs/busy_days.txt"
  "mid-day|--seed 9 --autopilot --check --days 20 --from tests/core/fixtures/mid_day.json"
  "plain-days|--seed 6 --check --days 30"
)

differ=0
for c in "${cases[@]}"; do
  name=${c%%|*} args=${c#*|}
  from=
  if [[ $args == *"--from "* ]]; then
    from=${args##*--from }
    args=${args%% --from*}
  fi
  for side in old new; do
    bin=$old
    [ $side = new ] && bin=$new
    d=$work/$name.$side
    mkdir -p "$d"
    [ -n "$from" ] && cp "$from" "$d/save.json"
    # shellcheck disable=SC2086
    "$bin" --save "$d/save.json" --trace "$d/trace" $args >"$d/out" 2>"$d/err"
    echo "exit $?" >>"$d/out"
    if [ -n "${TRACE_IGNORE:-}" ]; then
      grep -v -E "$TRACE_IGNORE" "$d/trace" >"$d/trace.kept"
      mv "$d/trace.kept" "$d/trace"
    fi
  done
  verdict=same
  for f in out save.json trace; do
    cmp -s "$work/$name.old/$f" "$work/$name.new/$f" || { verdict="DIFFERS in $f"; differ=1; }
  done
  printf '%-16s %s (%s trace lines)\n' "$name" "$verdict" "$(wc -l <"$work/$name.new/trace")"
  if [ "$verdict" != same ] && [ -n "${KEEP:-}" ]; then
    mkdir -p "$KEEP" && cp -r "$work/$name.old" "$work/$name.new" "$KEEP/"
  fi
done
exit $differ

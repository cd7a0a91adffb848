#!/usr/bin/env bash
# Proves that a change keeps what the player sees and what the company does:
# builds the runner and the screenshots of REV beside this checkout (in
# build-compare/), then compares the runner's output, saves and traces
# (tools/compare-runs.sh) and every screenshot, pixel by pixel.
#   tools/compare-with.sh REV        e.g. tools/compare-with.sh main~3
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:?usage: tools/compare-with.sh REV}
top=$PWD
old=$top/build-compare/tree

rm -rf "$old"
git worktree prune
git worktree add --detach "$old" "$rev" >/dev/null
trap 'git -C "$top" worktree remove --force "$old"' EXIT
cmake -S "$old" -B "$top/build-compare/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-compare/build" --target nuriwheel-sim nuriwheel-screenshots
make build >/dev/null
cmake --build build --target nuriwheel-screenshots nuriwheel-shots-diff

status=0
tools/compare-runs.sh "$top/build-compare/build/bin/nuriwheel-sim" build/bin/nuriwheel-sim || status=1
for side in old new; do
  bin=build/bin/nuriwheel-screenshots
  [ $side = old ] && bin=$top/build-compare/build/bin/nuriwheel-screenshots
  rm -rf "build-compare/shots-$side"
  NW_SHOTS_DIR=$top/build-compare/shots-$side QT_QPA_PLATFORM=offscreen "$bin" >/dev/null
done
build/bin/nuriwheel-shots-diff build-compare/shots-old build-compare/shots-new | grep -v '  same$' ||
  status=1
exit $status

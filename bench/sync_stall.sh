#!/usr/bin/env bash
# Measures bench/sync_stall.cpp as this tree builds it beside the same benchmark built from another
# commit (the baseline), in one run: both are built in Release, the baseline in a temporary worktree of
# that commit with this tree's benchmark copied in, and the benchmark then runs the two in turn and prints
# the medians side by side. Usage: bench/sync_stall.sh <commit> [runs] (default 3 runs each).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:?usage: bench/sync_stall.sh <commit> [runs]}"
runs="${2:-3}"

export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen

work="$(mktemp -d -t sync-stall.XXXXXX)"
cleanup() {
  git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

build() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_BENCH=ON -DORVANE_DEBUG_INFO=OFF \
    >/dev/null
  CCACHE_BASEDIR="$1" cmake --build "$2" --parallel "$(nproc)" --target sync_stall >/dev/null
}

git -C "$root" worktree add --detach "$work/tree" "$base" >/dev/null
cp "$root/bench/sync_stall.cpp" "$work/tree/bench/"
echo "Building the baseline ($(git -C "$root" rev-parse --short "$base")) and this tree in Release..."
build "$work/tree" "$work/build"
build "$root" "$root/build-release"
"$root/build-release/bench/sync_stall" --baseline "$work/build/bench/sync_stall" --runs "$runs"

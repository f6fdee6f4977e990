#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test through CTest.
# ORVANE_DEBUG_INFO=ON keeps debug information in the build (off here: it only slows the test run).
# It builds into build/ (Debug), apart from the application's build-run/ of scripts/run.sh. With
# --build-only it builds and runs nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
bash scripts/check-layers.sh

export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_COMPRESS=1
# Without debug information objects do not depend on the build folder and may be shared between folders.
if [[ "${ORVANE_DEBUG_INFO:-OFF}" == OFF ]]; then export CCACHE_NOHASHDIR=1; fi
export QT_QPA_PLATFORM=offscreen

build="${BUILD_DIR:-$root/build}"
started=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_BUILD_BENCH=ON \
    -DORVANE_DEBUG_INFO="${ORVANE_DEBUG_INFO:-OFF}"
cmake --build "$build" --parallel "$(nproc)"
built=$SECONDS
if [[ "${1:-}" == --build-only ]]; then
    echo "Build: $((built - started)) s (wall time, $(nproc) cores)"
    exit 0
fi
status=0
# Most tests wait on the clock (keys at a person's pace, timeouts) more than they compute, so twice as
# many run at once as there are cores.
ctest --test-dir "$build" --output-on-failure --parallel "$((2 * $(nproc)))" --timeout 300 || status=$?
echo "Build: $((built - started)) s, tests: $((SECONDS - built)) s (wall time, $(nproc) cores)"
exit $status

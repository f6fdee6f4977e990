#!/usr/bin/env bash
# The sanitizer pass: builds the session, shell and screen tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them through CTest. A read of freed memory, a
# buffer overrun or any undefined behaviour fails the test it happens in. With --build-only it builds them
# and runs nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_COMPRESS=1
# No debug information is written, so objects do not depend on the build folder and may be shared.
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen
# Leaks are not checked: Qt keeps allocations of its own to the end of the process, and an awaited
# dialog or reply whose object went never resumes its coroutine, whose frame then stays allocated.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

build="${ASAN_BUILD_DIR:-$root/build-asan}"
started=$SECONDS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCH=OFF \
    -DORVANE_DEBUG_INFO=OFF
cmake --build "$build" --parallel "$(nproc)" --target test_session test_shell test_screens
built=$SECONDS
if [[ "${1:-}" == --build-only ]]; then
    echo "Sanitizers: build: $((built - started)) s (wall time, $(nproc) cores)"
    exit 0
fi
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
echo "Sanitizers: build: $((built - started)) s, tests: $((SECONDS - built)) s (wall time, $(nproc) cores)"
exit $status

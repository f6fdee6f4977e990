#!/usr/bin/env bash
# The layering check passes on the project's sources and catches each kind of wrong include.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
src="$(cd "$(dirname "$0")/../.." && pwd)/src"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

expect() { # expect <exit code> <text in the output or ""> <tree>
    local output code
    output="$(bash "$check" "$3")"
    code=$?
    if [[ $code -ne $1 || ( -n "$2" && "$output" != *"$2"* ) ]]; then
        echo "FAIL: $3 gave $code: $output"
        failures=$((failures + 1))
    fi
}

tree() { # tree <name> <file> <include>...
    local dir="$work/$1" file="$2"
    shift 2
    mkdir -p "$dir/$(dirname "$file")"
    printf '#include "%s"\n' "$@" >"$dir/$file"
    echo "$dir"
}

expect 0 "" "$src"
expect 0 "" "$(tree down models/DocT.cpp models/DocT.h data/BaseModel.h core/Clock.h)"
expect 1 "data/Params.cpp:2: data includes session, a layer above it: session/BackgroundSyncronizer.h" \
    "$(tree up data/Params.cpp core/Clock.h session/BackgroundSyncronizer.h)"
expect 1 "widgets includes shell" "$(tree sideways widgets/KeyPad.cpp shell/AppColors.h)"
expect 1 "includes outside the layers: ../shell/AppColors.h" "$(tree relative widgets/KeyPad.cpp ../shell/AppColors.h)"
expect 1 "not in a layer" "$(tree stray gui/Window.cpp core/Clock.h)"

echo "$((6 - failures)) passed, $failures failed"
exit $((failures > 0))

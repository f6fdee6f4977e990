#!/usr/bin/env bash
# Each folder of src/ is a layer and may include only itself and the layers below it; prints every
# include that looks up (or out of the layers) and fails when there is one.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
layers=(core data api models devices session widgets shell screens app)

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
while IFS= read -r -d '' file; do
    own="${file#"$src"/}"
    own="${own%%/*}"
    if [[ -z "${rank[$own]:-}" ]]; then
        echo "$file: not in a layer (${layers[*]})"
        status=1
        continue
    fi
    lineno=0
    while IFS= read -r text; do
        lineno=$((lineno + 1))
        [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]] || continue
        path="${BASH_REMATCH[1]}"
        [[ "$path" == */* ]] || continue
        target="${path%%/*}"
        if [[ -z "${rank[$target]:-}" ]]; then
            echo "$file:$lineno: includes outside the layers: $path"
            status=1
        elif ((rank[$target] > rank[$own])); then
            echo "$file:$lineno: $own includes $target, a layer above it: $path"
            status=1
        fi
    done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

exit $status

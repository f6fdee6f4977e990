#!/usr/bin/env bash
# Compiler launcher of the header checks: usage check-header.sh CLANG++ CLANG-CHECK COMPILER ARGS...
# The "source" of the command is a batch: one #include line per check file, each of which includes one
# header on its own. Every check file is parsed as a translation unit of its own, all of them in one
# clang-check process, with the command's flags: one process per batch instead of one compile per
# header, and Clang reads only the parts of the precompiled headers a file uses, where GCC loads all of
# them. Clang's copy of the target's precompiled headers is built by the first batch that needs it, and
# again whenever GCC's copy is newer. The dependency file lists every file the batch's headers include;
# on success the object the build expects is an empty file: nothing links it.
set -euo pipefail

clang=$1 check=$2
shift 3

args=() deps=()
object="" batch="" prefix=""
while (($#)); do
    case $1 in
        -o) object=$2; shift 2 ;;
        -c) batch=$2; shift 2 ;;
        -include) prefix=$2; shift 2 ;;
        -MT | -MF) deps+=("$1" "$2"); shift 2 ;;
        -MD) deps+=("$1"); shift ;;
        -Winvalid-pch) shift ;;
        *) args+=("$1"); shift ;;
    esac
done
if [[ -z $object || -z $batch ]]; then
    echo "check-header.sh: no -o or -c in the command" >&2
    exit 2
fi

if [[ -n $prefix ]]; then
    pch=${prefix%.hxx}.clang.pch
    (
        flock 9
        if [[ ! -e $pch || $prefix.gch -nt $pch ]]; then
            "$clang" "${args[@]}" -w -fpch-instantiate-templates -x c++-header "$prefix" -o "$pch.tmp"
            mv "$pch.tmp" "$pch"
        fi
    ) 9>"$pch.lock"
    args+=(-include-pch "$pch")
fi

files=()
while IFS= read -r line; do
    if [[ $line =~ ^#include\ \"(.*)\"$ ]]; then files+=("${BASH_REMATCH[1]}"); fi
done <"$batch"

# The batch as one unit, only preprocessed, names every file its checks read.
"$clang" "${args[@]}" "${deps[@]}" -w -E -o /dev/null "$batch"
"$check" "${files[@]}" -- "${args[@]}" -w
: >"$object"

#!/usr/bin/env bash
# The rooms' include rule fails the configuration: a copy of the tree with one planted
# upward include (the simulation including the display) must not configure, and must
# name the file and the header; the untouched copy must configure.
#   include_rule.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy() {
    mkdir -p "$scratch/$1"
    cp -r "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/src" "$source_dir/data" \
        "$scratch/$1/"
    # The tests, benches and documents are not needed to check the rooms.
    sed -i '/^enable_testing()/,$d' "$scratch/$1/CMakeLists.txt"
}

copy clean
if ! cmake -S "$scratch/clean" -B "$scratch/clean/build" -G Ninja >"$scratch/clean.log" 2>&1; then
    echo "FAIL: the untouched tree does not configure"
    cat "$scratch/clean.log"
    exit 1
fi

copy planted
sed -i '0,/^#include "simulation\/picture.hpp"/s//&\n#include "display\/board.hpp"/' \
    "$scratch/planted/src/simulation/picture.cpp"
grep -q '#include "display/board.hpp"' "$scratch/planted/src/simulation/picture.cpp" ||
    { echo "FAIL: the include was not planted"; exit 1; }
if cmake -S "$scratch/planted" -B "$scratch/planted/build" -G Ninja >"$scratch/planted.log" 2>&1; then
    echo "FAIL: a simulation source including the display configures"
    exit 1
fi
# CMake folds its messages: the words are compared with the line ends as blanks.
message=$(tr -s '\n ' '  ' <"$scratch/planted.log")
if [[ $message != *'simulation/picture.cpp: src/simulation may not include "display/board.hpp"'* ]]; then
    echo "FAIL: the configuration fails without naming the planted include:"
    cat "$scratch/planted.log"
    exit 1
fi
echo "ok: the planted include stops the configuration"

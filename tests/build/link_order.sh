#!/usr/bin/env bash
# Fails on a cycle in the CMake target graph (cmake --graphviz of a scratch
# configuration with the tests and benchmarks), and on a port library that
# links one of its own level or a later one.
# link_order.sh <cmake> <source dir> <scratch dir> "<libraries below the port>" "<level>: <library>..."...
# The first level is the host layer; the libraries below the port come next
# and may link one another; each later level may link only earlier ones.
set -euo pipefail
cmake=$1 source=$2 scratch=$3 below=$4
shift 4

rm -rf "$scratch"
mkdir -p "$scratch"
cat >"$scratch/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
OPTIONS
if ! "$cmake" -S "$source" -B "$scratch" -G Ninja -DTF_BUILD_TESTS=ON -DTF_BUILD_BENCH=ON \
    --graphviz="$scratch/targets.dot" >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log" >&2
  echo "link_order: the scratch configuration failed" >&2
  exit 1
fi

# One line per library: name, rank, level.
rank=0
{
  for spec in "$@"; do
    level=${spec%%:*}
    for lib in ${spec#*:}; do echo "$lib $rank $level"; done
    rank=$((rank + 2))
    # The libraries below the port rank between the host layer and the rest.
    if [ "$rank" -eq 2 ]; then
      for lib in $below; do echo "$lib 1 below"; done
    fi
  done
} >"$scratch/levels"

exec awk -f "$(dirname "$0")/link_order.awk" "$scratch/levels" "$scratch/targets.dot"

#!/usr/bin/env bash
# Builds the program (release) and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -- -j"$(nproc)" >&2
exec ./build/release/src/tumbleford "$@"

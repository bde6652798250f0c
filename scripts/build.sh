#!/usr/bin/env bash
# Configures and builds a tree of CMakePresets.json (default: release, with Ninja into ./build):
# everything (programs, tests, benchmarks), or only the targets named on the command line and what they
# link. Every tree compiles through the shared compiler cache (cmake/ccache-compile.sh).
# Usage: scripts/build.sh [TARGET...]
#   DEPOTRIX_PRESET   release, debug, asan or tsan
#   DEPOTRIX_JOBS     limits the compiler jobs (default: one per core)
#   DEPOTRIX_WERROR   ON makes warnings errors, OFF only shows them; unset keeps the tree's setting (OFF
#                     in a new tree), so a script that builds one more target rebuilds nothing else
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset="${DEPOTRIX_PRESET:-release}"
configure=(--preset "$preset")
if [[ -n "${DEPOTRIX_WERROR:-}" ]]; then configure+=(-DDEPOTRIX_WERROR="$DEPOTRIX_WERROR"); fi
cmake "${configure[@]}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build --preset "$preset" --parallel "${DEPOTRIX_JOBS:-$(nproc)}" "${targets[@]}"

#!/usr/bin/env bash
# Configures and builds in Release with Ninja into ./build: everything (programs, tests, benchmarks), or
# only the targets named on the command line and what they link.
# Usage: scripts/build.sh [TARGET...]   DEPOTRIX_JOBS limits the compiler jobs (default: one per core);
# DEPOTRIX_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/ccache-env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEPOTRIX_WERROR="${DEPOTRIX_WERROR:-OFF}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "${DEPOTRIX_JOBS:-$(nproc)}" "${targets[@]}"

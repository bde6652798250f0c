#!/usr/bin/env bash
# Configures and builds in Release with Ninja into ./build: everything (programs, tests, benchmarks), or
# only the targets named on the command line and what they link.
# Usage: scripts/build.sh [TARGET...]   DEPOTRIX_JOBS limits the compiler jobs (default: one per core);
# DEPOTRIX_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The cache key holds paths relative to the checkout, so every clone on this machine (CI's fresh one too)
# reuses what another clone compiled.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Precompiled headers are only cacheable when ccache may ignore their time stamps; the inode cache
# hashes each large precompiled header once instead of once per file that includes it.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_INODECACHE=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEPOTRIX_WERROR="${DEPOTRIX_WERROR:-OFF}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "${DEPOTRIX_JOBS:-$(nproc)}" "${targets[@]}"

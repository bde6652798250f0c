#!/usr/bin/env bash
# Builds the benchmark program, generates large account sets on SQLite and on a throwaway PostgreSQL 15 cluster,
# and runs the benchmarks on both. Each case prints one line "BENCH <case> <sqlite|postgres> <ms>"
# among Google Benchmark's own table. Arguments go to the benchmark program (e.g.
# --benchmark_filter=audit_in).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the benchmarks, in the tree as it was configured: after scripts/test.sh nothing else is rebuilt.
bash scripts/build.sh depotrix_bench

source scripts/throwaway-pg.sh
start_throwaway_pg

export DEPOTRIX_BENCH_PG="$workdir,$port"
export DEPOTRIX_BENCH_PG_USER=depotrix
build/bin/depotrix_bench "$@"

#!/usr/bin/env bash
# Builds the tests of the big lists' reading thread with ThreadSanitizer (the tsan tree of
# CMakePresets.json, in build-tsan/) and runs them REPEAT times on SQLite and PostgreSQL: the reader, the
# building beside it, the compact rows it fills, the list reports on it and their cancel. Exits non-zero
# on any failure or race.
# Usage: scripts/tsan.sh [REPEAT]   (default 3; uses DEPOTRIX_TEST_PG when set, else its own cluster)
#        scripts/tsan.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
repeat="${1:-3}"
# Only the two test programs that hold these tests, and what they link.
DEPOTRIX_PRESET=tsan DEPOTRIX_WERROR= bash scripts/build.sh depotrix_shell_tests depotrix_reports_tests
if [[ "$repeat" == "--build-only" ]]; then exit 0; fi

if [[ -z "${DEPOTRIX_TEST_PG:-}" ]]; then
  source scripts/throwaway-pg.sh
  start_throwaway_pg
  export DEPOTRIX_TEST_PG="host=$workdir port=$port user=depotrix"
fi
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Chosen by test name, wherever the tests live in these two programs.
tests='ForwardReaderTest|StoredDateTimeText|CompactShownRows|RunningAccountTest|CurrentStockReportTest|DocumentSearchTest'
ctest --test-dir build-tsan --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --tests-regex "$tests" --repeat "until-fail:$repeat" --no-tests=error

#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL 15 cluster, runs every test against
# SQLite files and that server, and stops the cluster again. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every C++ source as .clang-format lays it out, before anything is built.
bash scripts/check-format.sh

# Warnings are errors here, where the compiler is the one the code was written for; run.sh only shows them.
# Both builds take the same objects from the compiler cache (cmake/ccache-compile.sh). Exported, so the
# window check's own build step keeps the same flags instead of building everything again.
export DEPOTRIX_WERROR=ON
bash scripts/build.sh

source scripts/throwaway-pg.sh
start_throwaway_pg

export DEPOTRIX_TEST_PG="host=$workdir port=$port user=depotrix"
export QT_QPA_PLATFORM=offscreen
export PATH="$pgbin:$PATH"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

# The sanitizer trees build while the window check opens one window after another on about one core.
(bash scripts/fuzz.sh --build-only && bash scripts/tsan.sh --build-only) >build/sanitizer-builds.log 2>&1 &
sanitizer_builds=$!

# Every menu window on a real (virtual) X display: titles and column captions whole and readable.
windows=0
bash scripts/check-windows.sh || windows=$?

if ! wait "$sanitizer_builds"; then
  cat build/sanitizer-builds.log
  echo "test.sh: the sanitizer builds failed" >&2
  exit 1
fi
if ((windows != 0)); then exit "$windows"; fi

# The readers of outside files under AddressSanitizer and UndefinedBehaviorSanitizer, briefly: a longer run
# is `scripts/fuzz.sh 5000`.
bash scripts/fuzz.sh 300

# The reading thread of the big lists under ThreadSanitizer, briefly: `scripts/tsan.sh 20` runs it longer.
bash scripts/tsan.sh 1

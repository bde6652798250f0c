#!/usr/bin/env bash
# Installs what is missing, builds, and starts Depotrix.
# Usage: scripts/run.sh [--home DIR]   (default program folder: ~/.local/share/Depotrix)
set -euo pipefail
cd "$(dirname "$0")/.."
# Depotrix is a desktop program: without a display it could only fail after the whole build.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<'MSG'
run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).
Depotrix opens windows and needs a desktop session. Run this command from a terminal inside the
desktop (X11 or Wayland), or log in with X forwarding (ssh -X) so that DISPLAY is set.
To build and test without a display, run scripts/test.sh instead.
MSG
  exit 1
fi
home="$HOME/.local/share/Depotrix"
if [[ "${1:-}" == "--home" && -n "${2:-}" ]]; then home="$2"; fi
# Only the programs: the tests and benchmarks are test.sh's to build. A user's build only shows warnings;
# its objects are the ones test.sh's build with warnings as errors takes from the compiler cache.
DEPOTRIX_WERROR=OFF bash scripts/build.sh depotrix beaconry patchwell
mkdir -p "$home"
exec ./build/bin/depotrix --home "$home"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Depotrix.
# Usage: scripts/run.sh [--home DIR]   (default program folder: ~/.local/share/Depotrix)
set -euo pipefail
cd "$(dirname "$0")/.."
home="$HOME/.local/share/Depotrix"
if [[ "${1:-}" == "--home" && -n "${2:-}" ]]; then home="$2"; fi
bash scripts/build.sh
mkdir -p "$home"
exec ./build/bin/depotrix --home "$home"

#!/usr/bin/env bash
# Opens every menu item of Depotrix under Xvfb (1600x1000, the demonstration account set, logged in as
# the administrator), saves a picture of each window and fails when a window's title or a column
# caption is cut off or shows a stored field name; the offences are listed at the end. The program's
# message boxes are opened and looked at too (pictures message-box-*.png).
# Usage: scripts/check-windows.sh [PICTURE_FOLDER]   (default build/window-pictures)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
pictures=$(realpath -m "${1:-build/window-pictures}")
rm -rf "$pictures"
mkdir -p "$pictures"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh
start_xvfb "$work" 1600x1000

status=0
DEPOTRIX_WINDOW_PICTURES="$pictures" ./build/bin/depotrix_window_check || status=$?
echo "check-windows.sh: pictures in $pictures"
exit "$status"

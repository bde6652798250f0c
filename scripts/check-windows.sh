#!/usr/bin/env bash
# Opens every menu item of Depotrix under Xvfb (1600x1000, the demonstration account set with a few
# audited documents added, logged in as the administrator), computes each report, saves a picture of
# each window and fails when a window's title, a column caption or a cell of a report's rows is cut off,
# a caption shows a stored field name, one letter marks two buttons of a window, a box that acts on
# Enter never gets it, or a dialog opens too narrow for its grid's columns; the offences are listed at
# the end. The dialogs a form opens, and the program's
# message boxes, are opened and looked at too (pictures form-*.png and message-box-*.png).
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

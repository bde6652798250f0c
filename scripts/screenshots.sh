#!/usr/bin/env bash
# Remakes the README's screenshots in docs/: builds, starts Depotrix under Xvfb on a throwaway program
# folder, logs in to the demonstration account set and goes through a short working day by keyboard and
# mouse, as a user would: a warehouse, a stock-in, a stock-out, then the stock analysis.
# Usage: scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh xdotool imagemagick sqlite3
bash scripts/build.sh

work=$(mktemp -d)
home="$work/home"
db="$home/data/demo.db"
mkdir -p "$home" docs
xvfb_pid=""
app_pid=""
cleanup() {
  if [[ -n "$app_pid" ]]; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh
start_xvfb "$work" 1400x900

fail() {
  echo "screenshots.sh: $*" >&2
  import -window root "$work/failed.png" 2>/dev/null && cp "$work/failed.png" /tmp/depotrix-screenshots-failed.png &&
    echo "the screen at that moment: /tmp/depotrix-screenshots-failed.png" >&2
  exit 1
}
# Waits (at most 30 s) for a visible top-level window whose title matches and prints its id.
window() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n1 || fail "no window \"$1\""
}
# Forms open inside the main window, which X cannot tell apart; a moment lets them lay themselves out.
settle() { sleep 0.7; }
# xdotool types characters outside the keyboard map by remapping a key for each one; typed at full
# speed some Chinese characters get lost.
type_text() { xdotool type --delay 100 "$1"; }
# Clicks the point (x, y) of the screen; the main window fills the 1400x900 screen, so every form has
# its controls at the same place.
click() { xdotool mousemove "$1" "$2" click 1; }
# Closes the message box that a save or an audit shows and gives the keyboard back to the main window.
confirm_message() {
  local box
  box=$(window '^提示')
  xdotool windowfocus --sync "$box" key Return
  xdotool windowfocus --sync "$main"
}
query() { sqlite3 "$db" "$1"; }
shoot() {
  xdotool mousemove 1390 10  # no hovered button in the picture
  sleep 0.3
  import -window root -strip "$work/shot.png"
  # 256 colours keep the pictures small; the windows hold far fewer.
  convert "$work/shot.png" -strip -colors 256 "PNG8:docs/$1"
  echo "docs/$1"
}

# Places in the 1400x900 screen (pixels) of the controls that have no keyboard shortcut.
document_new=(101 115)       # 新增[A] on a document form's tool bar
stock_in_audit=(575 115)     # 审核 on the 入库单's tool bar
stock_out_audit=(694 115)    # 审核 on the 出库单's tool bar (it has 拆零 and 补货 before it)
partner_box=(898 155)        # 往来单位
remark_box=(347 212)         # 备注
scan_box=(730 850)           # 条码扫描
warehouse_name=(493 168)     # the name of the first warehouse in 仓库资料
report_compute=(44 115)      # 汇总[H] on a report's tool bar
navigator_tab=(35 58)        # the tab 导航窗口
reports_menu=(275 9)         # 业务报表(B): a document form's own 表栏[B] takes Alt+B while it is open

# On its first start the program creates the demonstration account set 演示帐套 and offers it.
./build/bin/depotrix --home "$home" >"$work/depotrix.log" 2>&1 &
app_pid=$!
login=$(window 'Depotrix')
xdotool windowfocus --sync "$login"
xdotool key F2 ctrl+a && xdotool type admin   # F2: 登录名称, F3: 登录密码
xdotool key F3 ctrl+a && xdotool type 806
xdotool key Return
main=$(window '专用$')
# Without a window manager the maximised window keeps its first size; the navigator follows the main
# window's size one resize late, hence the second resize.
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1400 901
xdotool windowsize --sync "$main" 1400 900
xdotool windowfocus --sync "$main"
settle

# 基础资料 → 仓库资料: the demonstration account set has no warehouse yet; the form offers a first one,
# named here 主仓库.
xdotool key alt+j Return
settle
xdotool mousemove "${warehouse_name[@]}" click --repeat 2 1
xdotool key ctrl+a && type_text '主仓库' && xdotool key Return
xdotool key alt+s
confirm_message
xdotool key alt+e
settle
[[ $(query "SELECT MC FROM BM_CK WHERE BM = '01'") == 主仓库 ]] || fail "the warehouse was not saved"

# 入库单 (Ctrl+Alt+R): goods from 华东五金批发公司 by their bar codes; "+N" sets the quantity and a plain
# number the price of the line just scanned.
xdotool key ctrl+alt+r
settle
click "${document_new[@]}"
settle
click "${partner_box[@]}" && xdotool type G001
xdotool key Tab Home Tab Home Tab   # 入库类型 and 仓库: the first of each
click "${remark_box[@]}" && type_text '华东五金第一批到货'
click "${scan_box[@]}"
for text in 6901234567892 +20 16.5 6901234567908 +50 5.8 6901234567922 +200 0.9; do
  xdotool type "$text" && xdotool key Return
done
click "${stock_in_audit[@]}"
confirm_message
[[ $(query "SELECT COUNT(*) FROM RKD_ZB z JOIN RKD_MX m ON m.ID = z.ID WHERE z.SH = 'T'") == 3 ]] ||
  fail "the stock-in was not audited with its three lines"
shoot stock-in.png

# 出库单 (Ctrl+Alt+C): part of it leaves for 城东建材商店 at the cost price.
xdotool key ctrl+alt+c
settle
click "${document_new[@]}"
settle
click "${partner_box[@]}" && xdotool type K001
xdotool key Tab Home Tab Home Tab   # 出库类型 and 仓库
click "${remark_box[@]}" && type_text '城东工地领货'
click "${scan_box[@]}"
for text in 6901234567892 +5 6901234567922 +36; do
  xdotool type "$text" && xdotool key Return
done
click "${stock_out_audit[@]}"
confirm_message
[[ $(query "SELECT COUNT(*) FROM CKD_ZB WHERE SH = 'T'") == 1 ]] || fail "the stock-out was not audited"

# 业务报表 → 货品库存分析表, the fifteenth item, for this month up to today.
downs=()
for _ in $(seq 15); do downs+=(Down); done
click "${reports_menu[@]}" && xdotool key --delay 30 "${downs[@]}" && xdotool key Return
settle
click "${report_compute[@]}"
settle
shoot stock-report.png

# The main window with the navigator and the tabs of the day's forms.
click "${navigator_tab[@]}"
settle
shoot main-window.png

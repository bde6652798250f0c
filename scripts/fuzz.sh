#!/usr/bin/env bash
# Builds the readers of outside files with AddressSanitizer and UndefinedBehaviorSanitizer into their own
# build folder and runs each fuzz driver (xlsx, xls, csv, dbf, table files) over INPUTS generated inputs.
# Exits non-zero on any sanitizer stop; the input that caused it is kept in the build folder as
# stop-<reader>-<n>.bin.
# Usage: scripts/fuzz.sh [INPUTS]   (default 5000 a reader)
#        scripts/fuzz.sh --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
inputs="${1:-5000}"
# The asan tree of CMakePresets.json, in build-asan/. The sanitizers' instrumentation may bring warnings of
# its own: they never stop the fuzz run.
DEPOTRIX_PRESET=asan DEPOTRIX_WERROR= bash scripts/build.sh fuzz_drivers
if [[ "$inputs" == "--build-only" ]]; then exit 0; fi
dir="$PWD/build-asan"

# Seed workbooks of the older format are written by xlwt: shared texts, Chinese, numbers, dates,
# several sheets.
seeds="$dir/fuzz/seeds"
mkdir -p "$seeds"
# Debian's own interpreter: python3-xlwt is installed for it, not for any other python3 on the PATH.
/usr/bin/python3 - "$seeds" <<'PY'
import sys, datetime, xlwt
out = sys.argv[1]
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Sheet1')
date = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')
for c, caption in enumerate([u'编码', u'名称', u'数量', u'日期', u'备注']):
    ws.write(0, c, caption)
for r in range(1, 30):
    ws.write(r, 0, u'%04d' % r); ws.write(r, 1, u'螺丝钉%d号' % (r % 4)); ws.write(r, 2, r * 1.25)
    ws.write(r, 3, datetime.datetime(2023, 1 + r % 12, 1 + r % 28, r % 24, 5, 9), date)
    ws.write(r, 4, r * 1000000)
wb.save(out + '/one.xls')
wb = xlwt.Workbook(encoding='utf-8')
wb.add_sheet(u'说明').write(0, 0, u'说明')
ws = wb.add_sheet('other')
ws.write(0, 0, 'BM'); ws.write(1, 0, 'x' * 300); ws.write(1, 1, True); ws.write(2, 2, -0.5)
wb.save(out + '/two.xls')
PY

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=0:handle_abort=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
for reader in xlsx csv dbf tablefiles; do
  "fuzz/fuzz-$reader" "$inputs"
done
fuzz/fuzz-xls "$inputs" "$seeds/one.xls" "$seeds/two.xls"

#!/usr/bin/env bash
# Fails when a C++ source of the checkout is not laid out as .clang-format says, and names each such file.
# `clang-format-14 -i FILE...` lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-format-14
report=$(mktemp)
trap 'rm -f "$report"' EXIT
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 40 -P "$(nproc)" clang-format-14 --dry-run 2>"$report"
files=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [[ -n "$files" ]]; then
  echo "$files"
  echo "check-format.sh: $(wc -l <<<"$files") files are not laid out as .clang-format says" >&2
  exit 1
fi

#!/usr/bin/env bash
# Fails when a C++ source of the checkout is not laid out as .clang-format says, and names each such file.
# `clang-format-14 -i FILE...` lays them out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-format-14
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# Each batch of files reports into a file of its own: the parallel checks would mix their lines in one.
git ls-files -z '*.cpp' '*.h' |
  xargs -0 -n 40 -P "$(nproc)" sh -c 'clang-format-14 --dry-run "$@" 2>"$(mktemp -p "$0")"' "$reports"
files=$(cat "$reports"/* | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [[ -n "$files" ]]; then
  echo "$files"
  echo "check-format.sh: $(wc -l <<<"$files") files are not laid out as .clang-format says" >&2
  exit 1
fi

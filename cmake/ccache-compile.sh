#!/usr/bin/env bash
# The compiler launcher of every build tree (CMakeLists.txt), whether a script, a preset or an IDE
# configured it: runs each compile through ccache with one set of settings.
# Usage: ccache-compile.sh [--werror] CCACHE COMPILER ARGUMENT...
#   --werror  a compile that shows a warning fails, even when its object came from the cache
set -u
werror=0
if [[ "${1:-}" == "--werror" ]]; then
  werror=1
  shift
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# The cache key holds paths relative to the checkout, so every clone on this machine (CI's fresh one too)
# reuses what another clone compiled.
CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR
export CCACHE_NOHASHDIR=1
# Precompiled headers are only cacheable when ccache may ignore their time stamps; the inode cache
# hashes each large precompiled header once instead of once per file that includes it.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_INODECACHE=1
# CI compiles with -Werror and a user's build without it; the objects are the same, so both builds share
# one cache entry each. An entry a build without -Werror made may hold warnings, which ccache replays on
# a hit without failing: --werror fails those compiles here.
export CCACHE_IGNOREOPTIONS="-Werror"
# The release tree, the sanitizer trees and the clones of other branches share it: at ccache's default
# 5 GB they pushed each other out.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"

# A precompiled header is made from a header that includes itself: the compiler looks for the .gch beside it,
# so ccache hashes the one a former build left there. That file differs from build to build, and so would
# the key of the new one and of every file that includes it: the old one goes first.
previous=""
for argument in "$@"; do
  if [[ "$previous" == "-o" && "$argument" == *.gch ]]; then rm -f "$argument"; fi
  previous=$argument
done

if ((werror == 0)); then
  exec "$@"
fi

messages=$(mktemp)
trap 'rm -f "$messages"' EXIT
status=0
"$@" 2>"$messages" || status=$?
cat "$messages" >&2
if ((status == 0)) && grep -q 'warning: ' "$messages"; then
  # The object goes, so that the next build compiles it again instead of passing it by.
  previous=""
  for argument in "$@"; do
    if [[ "$previous" == "-o" ]]; then rm -f "$argument"; fi
    previous=$argument
  done
  echo "ccache-compile.sh: warnings are errors in this build" >&2
  status=1
fi
exit "$status"

# Sourced by the scripts that compile, from the top of the checkout.
# The cache key holds paths relative to the checkout, so every clone on this machine (CI's fresh one too)
# reuses what another clone compiled.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Precompiled headers are only cacheable when ccache may ignore their time stamps; the inode cache
# hashes each large precompiled header once instead of once per file that includes it.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_INODECACHE=1
# Two builds (the programs with their tests, and the sanitizer build of the readers) and the clones of
# other branches share it: at ccache's default 5 GB they pushed each other out.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"

# Sourced by the build scripts: compiles through ccache when it is installed.
# The cache lives outside the checkout (ccache's own setting, or
# ~/.cache/jibu-ccache when that one cannot be written), and paths inside the
# checkout are hashed relative to it, so a fresh clone in another folder finds
# what an earlier build compiled. Sets `compiler_cache` to the CMake options.
# The checkout is the caller's `root`, or the current folder when the script
# is sourced by hand from the checkout's top.
: "${root:=$(pwd)}"
compiler_cache="-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER="
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR=1
  # The precompiled headers: ccache hashes the header file itself, so the
  # time stamps and definitions it would also watch add nothing.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # A file found in the cache is looked up by the bytes of every header it
  # includes, the precompiled ones (over 100 MB) too: kept by inode, each is
  # read once rather than once per file.
  export CCACHE_INODECACHE=1
  cache_dir=$(ccache -k cache_dir 2>/dev/null || true)
  if [ -z "$cache_dir" ] || ! mkdir -p "$cache_dir" 2>/dev/null || [ ! -w "$cache_dir" ]; then
    export CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/jibu-ccache"
  fi
  compiler_cache="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

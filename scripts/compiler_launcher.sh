# Sourced by the build scripts: sets LAUNCHER to the CMake option that puts ccache in front of the
# compiler, when ccache is installed (an empty array otherwise).
#
# Paths under the checkout are hashed relative to it, and the build folder's own path is left out
# of the hash, so a fresh clone in another folder (CI's) reuses what a build here compiled. The
# size bound holds the main, sanitizer and fuzz builds of a few checkouts at once. The
# sloppiness lets ccache cache files compiled with the precompiled header (it then hashes the
# header itself instead of what it was built from). Depend mode: a miss takes the headers from the
# compiler's own dependency list instead of running the preprocessor first, which on a cold
# cache cost every Qt file a second parse.
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=("-DCMAKE_CXX_COMPILER_LAUNCHER=/usr/bin/env;CCACHE_BASEDIR=$(pwd);CCACHE_NOHASHDIR=1;CCACHE_MAXSIZE=20G;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_DEPEND=1;ccache")
fi

#!/usr/bin/env bash
# bin/fuzz's check of an existing build folder: the cache its own first run writes
# (CMAKE_CXX_COMPILER:STRING=clang++) and one CMake filled in with clang pass, another
# compiler does not.
set -u
bin=${1:?usage: CacheCheckTest.sh BIN_FUZZ}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # expected-status cache-line
  printf 'CMAKE_BUILD_TYPE:STRING=\n%s\nCMAKE_CXX_FLAGS:STRING=\n' "$2" >"$dir/CMakeCache.txt"
  "$bin" --check-cache "$dir/CMakeCache.txt"
  local got=$?
  if [ "$got" != "$1" ]; then echo "FAIL: '$2' gave $got, expected $1"; fail=1; fi
}
check 0 'CMAKE_CXX_COMPILER:STRING=clang++'
check 0 'CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/clang++-14'
check 0 'CMAKE_CXX_COMPILER:UNINITIALIZED=clang++'
check 2 'CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/c++'
check 2 'CMAKE_CXX_COMPILER:STRING=g++'
check 2 'CMAKE_CXX_COMPILER:FILEPATH=/opt/clang/bin/g++'
exit $fail

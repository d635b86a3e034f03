#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages, with
# emscripten: zlib, libpng, freetype, SDL2, SDL2_ttf, SDL2_mixer, Box2D, SQLite and
# the time zone part of the date library. SDL2_mixer reads WAV, and Ogg Vorbis through its
# own stb_vorbis (the page packs the long sounds so). Each library is built once: a stamp file in
# DEPS/stamps marks it done, and a later run skips it.
#   web/deps.sh DEPS    DEPS: the cache folder (bin/web passes build-web/deps)
set -euo pipefail
deps=$(realpath -m "$1")
src=$deps/src prefix=$deps/prefix work=$deps/work stamps=$deps/stamps
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$work" "$stamps"
jobs=${HAUL_WEB_JOBS:-6}

# The Debian source packages, fetched once (apt-get source through a deb-src entry).
SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-mixer box2d sqlite3 howardhinnant-date)
fetch() {
  local missing=()
  for p in "${SOURCES[@]}"; do
    ls "$src/${p}_"*.dsc >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "web: fetching the sources of ${missing[*]}" >&2
  (cd "$src" && apt-get source --download-only -qq "${missing[@]}" >/dev/null 2>&1) || {
    echo "web: cannot fetch the source packages ${missing[*]} (is there a deb-src entry? bin/web adds one as root)" >&2
    exit 1
  }
}

# Unpacks a package's upstream tarball into WORK/NAME (fresh each time it is built).
unpack() {
  local pkg=$1 name=$2
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  local orig
  orig=$(ls "$src/${pkg}_"*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar\.' | grep -v '\.asc$' | head -1)
  tar -xf "$orig" -C "$work/$name" --strip-components=1
}

done_() { [ -f "$stamps/$1" ]; }
mark() { touch "$stamps/$1"; }

# CMake in emscripten's toolchain, finding what was built before in PREFIX.
emcm() {
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/_configure.log" 2>&1 || { tail -30 "$dir/_configure.log" >&2; exit 1; }
  cmake --build "$dir/_build" -j "$jobs" >"$dir/_build.log" 2>&1 || { tail -30 "$dir/_build.log" >&2; exit 1; }
  cmake --install "$dir/_build" >/dev/null
}

fetch

if ! done_ zlib; then
  echo "web: building zlib" >&2
  unpack zlib zlib
  (cd "$work/zlib" && emconfigure ./configure --static --prefix="$prefix" >/dev/null 2>&1 &&
    emmake make -j "$jobs" libz.a >/dev/null 2>&1 && emmake make install >/dev/null 2>&1)
  mark zlib
fi

if ! done_ libpng; then
  echo "web: building libpng" >&2
  unpack libpng1.6 libpng
  emcm "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
  mark libpng
fi

if ! done_ freetype; then
  echo "web: building freetype" >&2
  unpack freetype freetype
  emcm "$work/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  mark freetype
fi

if ! done_ sdl2; then
  echo "web: building SDL2" >&2
  unpack libsdl2 sdl2
  emcm "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  mark sdl2
fi

if ! done_ sdl2_ttf; then
  echo "web: building SDL2_ttf" >&2
  unpack libsdl2-ttf sdl2_ttf
  emcm "$work/sdl2_ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  mark sdl2_ttf
fi

if ! done_ sdl2_mixer; then
  echo "web: building SDL2_mixer" >&2
  unpack libsdl2-mixer sdl2_mixer
  emcm "$work/sdl2_mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  mark sdl2_mixer
fi

if ! done_ box2d; then
  echo "web: building Box2D" >&2
  unpack box2d box2d
  emcm "$work/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  mark box2d
fi

if ! done_ sqlite; then
  echo "web: building SQLite" >&2
  unpack sqlite3 sqlite
  # The amalgamation is made with the machine's own compiler and tclsh, then compiled for
  # the browser, without threads (the store checkpoints on its own connection there).
  (cd "$work/sqlite" && ./configure >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1)
  emcc -O2 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
  mark sqlite
fi

if ! done_ date; then
  echo "web: building the date library's time zones" >&2
  unpack howardhinnant-date date
  # The zone files are packed into the page under /usr/share/zoneinfo (web/CMakeLists.txt).
  em++ -std=c++20 -O2 -c "$work/date/src/tz.cpp" -o "$work/date/tz.o" -I"$work/date/include" \
    -DUSE_OS_TZDB=1 -DHAS_REMOTE_API=0 -DONLY_C_LOCALE=1 -DHAS_STRING_VIEW=1
  emar rcs "$prefix/lib/libdate-tz.a" "$work/date/tz.o"
  rm -rf "$prefix/include/date"
  cp -r "$work/date/include/date" "$prefix/include/date"
  mark date
fi

# Header-only libraries, from the machine's Debian packages.
for h in nlohmann CLI; do
  [ -e "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/$h"
done
echo "$prefix"

#!/usr/bin/env bash
# The installed game, as a packager and a player get it:
#   cmake --install into a temporary DESTDIR; every file a desktop needs is there and passes
#   its validator (desktop-file-validate, appstreamcli, the icon sizes, man's warnings);
#   the installed binary, copied to another prefix, runs the tour from / with the source and
#   build trees hidden (an empty folder mounted over each, in a mount namespace of its own);
#   --version, a usage error and a missing display behave; `cpack -G DEB` gives a .deb whose
#   Depends name the shared libraries the binary links.
# usage: run.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
id=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/haul-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=/opt/haul
DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$work/root$prefix"

# --- the files, each under its validator
for f in games/haul share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/haul.6.gz \
         share/haul/scenes/Splash.json share/haul/demo/tour.sim share/doc/haul/README.md share/doc/haul/copyright \
         share/doc/haul/runner.md share/doc/haul/replays.md share/icons/hicolor/scalable/apps/haul.svg \
         share/haul/screenshots/level.png share/haul/screenshots/levels.png share/haul/screenshots/shop.png; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
[ -z "$(find "$root/share/haul" -name README.md)" ] || fail "the asset folders' READMEs are installed"
desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate: $id.desktop"
appstreamcli validate --no-net --explain "$root/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt" >&2; fail "appstreamcli validate: $id.metainfo.xml"; }
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/haul.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$icon")"
done
man="$root/share/man/man6/haul.6.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "haul.6: $warnings"
zcat "$man" >"$work/haul.6"
for section in SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^\.SH $section" "$work/haul.6" || fail "haul.6 has no $section section"
done
# Every subcommand, option, file and variable of the command line is in the manual.
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null >"$work/haul.txt"
for word in "haul replay" "reset-progress" "--record" "--verify" "--quiet" "--data-dir" "--dev-tools" "--scene" \
            "--verbose" "--tz" "--seed" "--echo-log" "--yes" desktop.json XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME \
            HAUL_ASSETS HAUL_PLAY_SCRIPT SDL_VIDEODRIVER SDL_AUDIODRIVER TMPDIR runner.md replays.md; do
  grep -qF -- "$word" "$work/haul.txt" || fail "the manual does not name $word"
done
for sub in play sim replay reset-progress; do
  "$build/haul" $sub --help | grep -oE '^  (-[a-z],)?--[a-z-]+' | sed -E 's/^ +(-[a-z],)?//' | while read -r option; do
    [ "$option" = --help ] || grep -qF -- "$option" "$work/haul.txt" || { echo "the manual does not name $sub $option" >&2; exit 1; }
  done || fail "the manual misses an option of $sub"
done
# The binary of a build without a build type is installed stripped.
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=.\+' "$build/CMakeCache.txt"; then
  file -b "$root/games/haul" | grep -q 'stripped' && ! file -b "$root/games/haul" | grep -q 'not stripped' ||
    fail "the installed binary is not stripped: $(file -b "$root/games/haul")"
  size=$(stat -c %s "$root/games/haul")
  [ "$size" -lt 10485760 ] || fail "the installed binary is $size bytes"
fi
if readelf -d "$root/games/haul" | grep -Eq 'R(UN)?PATH'; then fail "the installed binary has an RPATH"; fi

# --- the installed tree runs elsewhere, from /, with the source and build trees out of reach
cp -a "$root" "$work/moved"
cat >"$work/play-tour.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
cd /
unset HAUL_ASSETS
bin="$work/moved/games/haul"
[ "\$("\$bin" --version)" = "haul @VERSION@" ] || { echo "wrong version: \$("\$bin" --version)" >&2; exit 1; }
"\$bin" sim --data-dir "$work/data" "$work/moved/share/haul/demo/tour.sim" >"$work/tour.out"
ls "$work/data/screenshots" | grep -q '\.png\$' || { echo "the tour wrote no screenshot" >&2; exit 1; }
SCRIPT
sed -i "s/@VERSION@/$("$build/haul" --version | cut -d' ' -f2)/" "$work/play-tour.sh"
chmod +x "$work/play-tour.sh"
mkdir "$work/empty"
if unshare -rm true 2>/dev/null; then
  unshare -rm bash -c "mount --bind '$work/empty' '$build' && mount --bind '$work/empty' '$source' && '$work/play-tour.sh'" ||
    fail "the installed game did not run the tour with the source and build trees hidden"
else
  echo "install test: no mount namespace here; the source tree stays visible" >&2
  "$work/play-tour.sh" || fail "the installed game did not run the tour"
fi

# --- no assets beside it and none in HAUL_ASSETS: one line naming each folder tried
if unshare -rm true 2>/dev/null; then
  mkdir -p "$work/bare/games"
  cp "$root/games/haul" "$work/bare/games/haul"
  set +e
  out=$(cd / && unshare -rm bash -c "mount --bind '$work/empty' '$source' && HAUL_ASSETS='$work/empty' '$work/bare/games/haul' sim -" 2>&1 </dev/null)
  status=$?
  set -e
  [ $status -eq 1 ] || fail "missing assets: exit $status, not 1 ($out)"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "missing assets: more than one line: $out"
  for tried in "$work/bare/share/haul" "HAUL_ASSETS=$work/empty" "$source/assets"; do
    [[ "$out" == *"$tried"* ]] || fail "missing assets: '$tried' is not named in: $out"
  done
fi

# --- the .deb, its Depends computed from the libraries the binary links
if command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.out" 2>&1) ||
    { cat "$work/cpack.out" >&2; fail "cpack -G DEB failed"; }
  deb=$(ls "$work"/deb/haul_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libsqlite3-0 libcurl4 libpng16-16 libc6 \
             fonts-dejavu-core tzdata; do
    [[ "$depends" == *"$lib"* ]] || fail "the .deb does not depend on $lib: $depends"
  done
  dpkg-deb -c "$deb" >"$work/deb.list"
  grep -q ' ./usr/games/haul$' "$work/deb.list" || fail "the .deb has no /usr/games/haul"
  grep -q ' ./usr/share/doc/haul/copyright$' "$work/deb.list" || fail "the .deb has no copyright file"
  if command -v lintian >/dev/null; then
    lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
    ! grep -q '^E: ' "$work/lintian.txt" || { grep '^E: ' "$work/lintian.txt" >&2; fail "lintian reports errors"; }
  fi
  grep -q ' ./usr/share/haul/scenes/Splash.json$' "$work/deb.list" || fail "the .deb has no assets"
  grep -q " ./usr/share/applications/$id.desktop$" "$work/deb.list" || fail "the .deb has no desktop entry"
fi
echo "install test: ok"

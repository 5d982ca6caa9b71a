#!/usr/bin/env bash
# Installs the build into a fresh prefix as `cmake --install` does and checks
# what a desktop and a user find there: both programs, their own files where the
# installed programs look for them, the menu entry, its icons and the AppStream
# metainfo; then runs the installed programs from the prefix.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION OUT_DIR
set -euo pipefail
build=$1
source_dir=$2
version=$3
out=$4
rm -rf "$out"
mkdir -p "$out"
prefix="$out/prefix"
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$out/install.log"

for program in zelvor-gs1 zelvor-gs1-cli; do
  [ -f "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] || fail "no program bin/$program"
done
for file in zelvor.png zelvor.ico; do
  cmp -s "$source_dir/assets/$file" "$prefix/share/zelvor-gs1/$file" || fail "share/zelvor-gs1/$file is not assets/$file"
  [ ! -e "$prefix/bin/$file" ] || fail "bin/$file: the program's files belong in share/zelvor-gs1"
done
if [ -d "$source_dir/profiles" ]; then
  diff -r "$source_dir/profiles" "$prefix/share/zelvor-gs1/profiles" || fail "the shipped profiles were not installed"
else
  [ ! -e "$prefix/share/zelvor-gs1/profiles" ] || fail "a profiles folder appeared although the sources ship none"
fi

desktop="$prefix/share/applications/pl.zelvor.gs1.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
for line in 'Name=Zelvor GS1' 'Comment=Etykiety logistyczne GS1 dla palet: podgląd i PDF do druku' \
            'Exec=zelvor-gs1' 'Icon=pl.zelvor.gs1' 'Categories=Office;'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks: $line"
done

# Every icon of the theme is a PNG of its folder's size: width and height are bytes 16 to 23.
sizes=()
for icon in "$prefix"/share/icons/hicolor/*/apps/pl.zelvor.gs1.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  header=$(od -A n -t x1 -N 24 "$icon" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  width=$((16#${header:32:8}))
  height=$((16#${header:40:8}))
  [ "${width}x${height}" = "$size" ] || fail "$icon is ${width}x${height}, not $size"
  sizes+=("$size")
done
for size in 16x16 32x32 48x48 64x64 128x128 256x256 512x512; do
  [[ " ${sizes[*]} " == *" $size "* ]] || fail "no $size menu icon"
done

appstreamcli validate --no-net "$prefix/share/metainfo/pl.zelvor.gs1.metainfo.xml" || fail "appstreamcli rejects the metainfo"

export ZELVOR_GS1_DATA_DIR="$out/data"
export QT_QPA_PLATFORM=offscreen
[ "$("$prefix/bin/zelvor-gs1-cli" --version)" = "zelvor-gs1-cli $version" ] || fail "the installed zelvor-gs1-cli --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/zelvor-gs1" --version)" = "zelvor-gs1 $version" ] ||
  fail "the installed zelvor-gs1 --version"

# The installed command line draws the logo of share/zelvor-gs1, as the build's
# program does with the one beside it; without that folder it draws the fallback.
render() { "$1" render --recipient "Molkerei Kelvardin eG" --output "$2"; }
render "$build/cli/zelvor-gs1-cli" "$out/built.png"
render "$prefix/bin/zelvor-gs1-cli" "$out/installed.png"
cmp -s "$out/built.png" "$out/installed.png" || fail "the installed program's label differs from the build's"
mv "$prefix/share/zelvor-gs1" "$prefix/share/zelvor-gs1.away"
render "$prefix/bin/zelvor-gs1-cli" "$out/without_files.png"
mv "$prefix/share/zelvor-gs1.away" "$prefix/share/zelvor-gs1"
if cmp -s "$out/installed.png" "$out/without_files.png"; then fail "the label looks the same without share/zelvor-gs1"; fi
echo "installed into $prefix"

#!/usr/bin/env bash
# Configures the project (nothing is built) with install folders as packagers
# give them: relative to the prefix or absolute, as GNUInstallDirs allows. The
# programs find their files in ../share/zelvor-gs1 beside their own folder, so
# folders that keep that hold are accepted and others refused at configure.
# A plain configure leaves its build type in the cache.
# Usage: install_dirs_test.sh SOURCE_DIR OUT_DIR CXX GENERATOR
set -euo pipefail
source_dir=$1
out=$2
cxx=$3
generator=$4
rm -rf "$out"
mkdir -p "$out"
fail() { echo "$*"; exit 1; }
# Configures into a fresh folder NAME with the given -D options; its status.
configure() {
  local name=$1
  shift
  cmake -S "$source_dir" -B "$out/$name" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" >"$out/$name.log" 2>&1
}

configure absolute_bindir -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=/usr/bin ||
  { cat "$out/absolute_bindir.log"; fail "absolute CMAKE_INSTALL_BINDIR=/usr/bin under /usr was refused"; }
grep -q 'file(INSTALL DESTINATION "/usr/bin" TYPE EXECUTABLE' "$out/absolute_bindir/cmake_install.cmake" ||
  fail "the programs are not installed to /usr/bin"
configure both_absolute -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=/usr/bin \
  -DCMAKE_INSTALL_DATADIR=/usr/share ||
  { cat "$out/both_absolute.log"; fail "absolute bin and share folders under /usr were refused"; }
configure other_prefix -DCMAKE_INSTALL_PREFIX=/opt/zelvor -DCMAKE_INSTALL_BINDIR=programs/bin \
  -DCMAKE_INSTALL_DATADIR=programs/share ||
  { cat "$out/other_prefix.log"; fail "bin and share side by side under another prefix were refused"; }

for parted in "-DCMAKE_INSTALL_PREFIX=/opt/zelvor -DCMAKE_INSTALL_BINDIR=/usr/bin" \
              "-DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_DATADIR=/usr/local/share"; do
  # shellcheck disable=SC2086
  if configure parted $parted; then fail "accepted $parted, whose programs would not find their files"; fi
  grep -q "The programs find their files in ../share/zelvor-gs1" "$out/parted.log" ||
    { cat "$out/parted.log"; fail "no reason given for refusing $parted"; }
  rm -rf "$out/parted"
done

configure plain || { cat "$out/plain.log"; fail "a plain configure failed"; }
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$out/plain/CMakeCache.txt" ||
  fail "a plain configure leaves no build type in the cache"
echo "install folders checked in $out"

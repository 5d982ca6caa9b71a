#!/usr/bin/env bash
# Makes the Debian package BUILD_DIR/zelvor-gs1_VERSION_ARCH.deb: a Release
# build of its own (the programs only) with the distribution's hardening flags,
# what cmake/install.cmake installs under /usr, dependencies named from the
# linked libraries (cmake/package.cmake); then lintian checks it and fails on an
# error. Two builds of one commit give the same bytes. Sets up the packages it
# needs first.
# Usage: package.sh [BUILD_DIR]   (build-package by default)
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev nlohmann-json3-dev libdeflate-dev zlib1g-dev libzxing-dev
  dpkg-dev file lintian
)
bash scripts/install_packages.sh "${packages[@]}"

build=${1:-build-package}
mkdir -p "$build"
build_abs=$(cd "$build" && pwd)

# Every file time in the package, and the times Qt's resource compiler embeds,
# come from the last commit (else from the changelog's latest entry).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
                      dpkg-parsechangelog -l assets/linux/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH

# The distribution's flags with all of its hardening: stack protector, fortify,
# format checks, relro and bind-now (PIE is g++'s default). The source folder is
# mapped to "." by them; the build folder too, so that its name leaves no trace.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
cxx_flags="$CPPFLAGS $CXXFLAGS -ffile-prefix-map=$build_abs=."
# Release's -O3 -DNDEBUG follow these flags.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build" --parallel
rm -f "$build"/zelvor-gs1_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/zelvor-gs1_*.deb)
echo "== lintian $deb"
lintian_report=$(lintian --fail-on error --info "$deb") || { echo "$lintian_report"; exit 1; }
[ -z "$lintian_report" ] || echo "$lintian_report"
# Its hardening tags (no bind-now, no fortified functions, ...) are only
# information to lintian; here they fail the package.
if grep -q ' hardening-' <<<"$lintian_report"; then
  echo "Programy pakietu nie mają pełnego utwardzenia (lintian, powyżej)."
  exit 1
fi
echo "Gotowe: $deb"

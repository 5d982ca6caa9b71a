#!/usr/bin/env bash
# Makes the Debian package build-package/zelvor-gs1_VERSION_ARCH.deb: a Release
# build of its own (the programs only), what cmake/install.cmake installs under
# /usr, dependencies named from the linked libraries (cmake/package.cmake); then
# lintian checks it and fails on an error. Sets up the packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev nlohmann-json3-dev libdeflate-dev zlib1g-dev libzxing-dev
  dpkg-dev file lintian
)
bash scripts/install_packages.sh "${packages[@]}"

build=build-package
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
fi
cmake --build "$build" --parallel
rm -f "$build"/zelvor-gs1_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/zelvor-gs1_*.deb)
echo "== lintian $deb"
lintian --fail-on error --info "$deb"
echo "Gotowe: $deb"

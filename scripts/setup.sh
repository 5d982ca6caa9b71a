#!/usr/bin/env bash
# Prepares this machine (Debian 12) and builds the project into build/.
# Installs only the Debian packages that are missing; fast when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6printsupport6 libqt6sql6-sqlite libqt6sql6-psql libpq-dev nlohmann-json3-dev libdeflate-dev zlib1g-dev
  postgresql openssl
  libgtest-dev libgmock-dev libbenchmark-dev libzxing-dev
  qpdf poppler-utils
  fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool x11-utils clang
  libclang-rt-14-dev
  appstream desktop-file-utils
  libcups2-dev cups cups-daemon cups-client
)
bash scripts/install_packages.sh "${packages[@]}"

# The developers' build: Release, as users build it, but with warnings as errors
# (a plain build from source keeps them warnings).
if [ ! -f build/build.ninja ] || ! grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOR_WARNINGS_AS_ERRORS=ON
fi
cmake --build build --parallel

#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows into build-windows/ and makes
# build-windows/zelvor-gs1-windows-x64.zip: one folder zelvor-gs1/ with the
# programs, every DLL and Qt plugin they need, the logo, the icon, the shipped
# profiles, README.txt and the licences, stripped; and the installer of the
# same folder, build-windows/zelvor-gs1-VERSION-x64.msi. Sets up the Debian
# packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)

packages=(cmake ninja-build pkg-config qt6-base-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip xz-utils
  wixl msitools)
bash scripts/install_packages.sh "${packages[@]}"

prefix=$(bash scripts/windows/prefix.sh)
build=build-windows
# A plain Release build; warnings are errors, as in the Linux test builds.
configure=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOR_WARNINGS_AS_ERRORS=ON
  -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-w64-x86_64.cmake" -DZELVOR_WINDOWS_PREFIX:PATH="$prefix"
  ${ZELVOR_WINDOWS_CMAKE_ARGS:-})
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/configured-with" 2>/dev/null)" != "${configure[*]}" ]; then
  # Packages found in another prefix, or flags of other arguments, stay in the cache: start it anew.
  rm -f "$build/CMakeCache.txt"
  cmake -S . -B "$build" "${configure[@]}"
  printf '%s' "${configure[*]}" >"$build/configured-with"
fi
# The zip needs the two programs only; scripts/windows/test.sh builds the tests.
cmake --build "$build" --parallel --target zelvor-gs1 zelvor-gs1-cli

bash scripts/windows/stage.sh "$build" "$prefix" "$build/zelvor-gs1"
rm -f "$build/zelvor-gs1-windows-x64.zip"
(cd "$build" && zip -q -r -9 zelvor-gs1-windows-x64.zip zelvor-gs1)
msi="$build/zelvor-gs1-$(bash scripts/windows/version.sh)-x64.msi"
bash scripts/windows/msi.sh "$build/zelvor-gs1" "$(bash scripts/windows/version.sh)" "$msi"
echo "Gotowe: $build/zelvor-gs1-windows-x64.zip ($(du -k "$build/zelvor-gs1-windows-x64.zip" | cut -f1) KB)," \
  "$msi ($(du -k "$msi" | cut -f1) KB), $(( $(date +%s) - started )) s"

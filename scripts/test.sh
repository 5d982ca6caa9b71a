#!/usr/bin/env bash
# Sets up and builds with g++ (build/, Release at -O3, where some warnings only
# the optimiser sees show) and clang++ (build-clang/, Release), warnings as errors in
# both, then runs every test of both builds headless, so that code only one
# compiler accepts fails here; then the fuzz targets on their seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Configures DIR (compiler CXX, build type TYPE) with warnings as errors unless it already is.
configure_strict() {
  local dir=$1 cxx=$2 type=$3
  if [ ! -f "$dir/build.ninja" ] || ! grep -qx 'ZELVOR_WARNINGS_AS_ERRORS:BOOL=ON' "$dir/CMakeCache.txt" ||
     ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$dir/CMakeCache.txt"; then
    CXX=$cxx cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DZELVOR_WARNINGS_AS_ERRORS=ON
  fi
}
configure_strict build g++ Release
cmake --build build --parallel
configure_strict build-clang clang++ Release
cmake --build build-clang --parallel
export QT_QPA_PLATFORM=offscreen
# The tests' own CUPS daemons (a ctest fixture starts and stops each): stopped
# here too, whatever ends the run.
stop_cups_daemons() {
  for build in build build-clang; do
    if [ -f "$build/tests/cups_daemon_dir" ]; then
      bash tests/support/cups_daemon.sh stop "$(cat "$build/tests/cups_daemon_dir")" || true
    fi
  done
}
trap stop_cups_daemons EXIT
status=0
for build in build build-clang; do
  echo "== Testy: $build"
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
done
# The fuzz targets (clang's libFuzzer, tests/fuzz): built, and run on their seeds for a few seconds each.
if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVOR_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz --parallel --target zelvor_fuzz_targets
bash tests/fuzz/run.sh 5 || status=1
exit $status

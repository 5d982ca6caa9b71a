#!/usr/bin/env bash
# Sets up and builds with g++ (build/) and clang++ (build-clang/), warnings as
# errors in both, then runs every test of both builds headless, so that code
# only one compiler accepts fails here; then the fuzz targets on their seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -f build-clang/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build-clang --parallel
export QT_QPA_PLATFORM=offscreen
status=0
for build in build build-clang; do
  echo "== Testy: $build"
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
done
# The fuzz targets (clang's libFuzzer, tests/fuzz): built, and run on their seeds for a few seconds each.
if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVOR_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz --parallel --target zelvor_fuzz_targets
bash tests/fuzz/run.sh 5 || status=1
exit $status

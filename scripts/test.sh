#!/usr/bin/env bash
# Sets up and builds with g++ (build/, Release at -O3, where some warnings only
# the optimiser sees show) and clang++ (build-clang/, Release under ASan and
# UBSan, with the fuzz targets), warnings as errors in both; runs every test of
# both builds headless, so that code only one compiler accepts fails here, and
# the fuzz targets on their seeds. A sanitizer report fails the run, also one
# from a program that a test started and expected to fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Configures DIR with compiler CXX and the given -D options, warnings as
# errors, unless its cache already holds them (setup.sh's build/ does).
configure_strict() {
  local dir=$1 cxx=$2
  shift 2
  local options=(-DZELVOR_WARNINGS_AS_ERRORS=ON "$@") option name value configured=yes
  [ -f "$dir/build.ninja" ] || configured=no
  for option in "${options[@]}"; do
    name=${option#-D}; value=${name#*=}; name=${name%%=*}
    grep -qx "$name:[A-Z]*=$value" "$dir/CMakeCache.txt" 2>/dev/null || configured=no
  done
  if [ $configured = no ]; then
    CXX=$cxx cmake -S . -B "$dir" -G Ninja "${options[@]}"
  fi
}
configure_strict build g++ -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel
configure_strict build-clang clang++ -DCMAKE_BUILD_TYPE=Release -DZELVOR_FUZZ=ON -DZELVOR_BENCHMARKS=OFF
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
echo "== Testy: build"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1

echo "== Testy pod ASan i UBSan: build-clang"
# Every report, of a test program or of a program it started, goes to a file
# here, so that one in a child that was expected to fail is not lost.
sanitizer_logs="$PWD/build-clang/sanitizer-reports"
rm -rf "$sanitizer_logs"
mkdir -p "$sanitizer_logs"
ASAN_OPTIONS="log_path=$sanitizer_logs/report:detect_leaks=1" \
UBSAN_OPTIONS="log_path=$sanitizer_logs/report:print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-clang --output-on-failure --parallel "$(nproc)" --timeout 600 || status=1
reports=("$sanitizer_logs"/*)
if [ -e "${reports[0]}" ]; then
  echo "== Raporty sanitizerów (${#reports[@]}):"
  for report in "${reports[@]}"; do
    echo "--- $report"
    head -n 80 "$report"
  done
  status=1
fi

# The fuzz targets of the same tree (clang's libFuzzer, tests/fuzz): each on its seeds for a few seconds.
bash tests/fuzz/run.sh 5 || status=1
exit $status

#!/usr/bin/env bash
# Builds the Windows programs and their zip (scripts/windows/build.sh), then
# runs the whole test suite under Wine: ctest through the toolchain's emulator,
# a Wine prefix of this run's own with the print fonts and no crash dialogs,
# the host's PDF tools through a bridge, and the window's smoke test on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/windows/build.sh

packages=(wine wine64 xvfb xauth xdotool x11-utils qpdf poppler-utils fonts-dejavu-core fonts-liberation fontconfig unzip g++ pkg-config)
bash scripts/install_packages.sh "${packages[@]}"

build=build-windows
# The smoke test's screenshots are taken on the host's side of Xvfb.
mkdir -p "$build/host"
if [ ! -x "$build/host/x11_screenshot" ] || [ tests/smoke/x11_screenshot.cpp -nt "$build/host/x11_screenshot" ]; then
  g++ -std=c++20 -O1 -fPIC tests/smoke/x11_screenshot.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$build/host/x11_screenshot"
fi
cmake -S . -B "$build" -DZELVOR_HOST_SCREENSHOT_TOOL="$PWD/$build/host/x11_screenshot" >/dev/null
cmake --build "$build" --parallel

# A fresh prefix each run: nothing of an earlier run's stores or fonts stays;
# the tests' wine fixture makes it anew.
export ZELVOR_WINEPREFIX="$PWD/$build/wine-prefix"
WINEPREFIX="$ZELVOR_WINEPREFIX" wineserver -k 2>/dev/null || true
rm -rf "$ZELVOR_WINEPREFIX"

echo "== Testy pod Wine: $build"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600

#!/usr/bin/env bash
# Rebuilds zelvor.png, zelvor.ico and the menu icons in icons/ beside this script from make_icons.cpp
# (needs g++ and qt6-base-dev, which scripts/setup.sh installs, and icoutils, installed here).
# zelvor.ico holds the 16, 24, 32, 48 and 256 pixel images, each drawn at its size: the title bar,
# the taskbar, Explorer and the Start menu each take the one that fits instead of shrinking one.
set -euo pipefail
cd "$(dirname "$0")"
bash ../scripts/install_packages.sh icoutils
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -fPIC make_icons.cpp -o "$tool/make_icons" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tool/make_icons" .
png() { echo "icons/hicolor/$1x$1/apps/pl.zelvor.gs1.png"; }
# The small ones as bitmaps, which every Windows reads; 256 as PNG, as Windows keeps it.
icotool --create --output zelvor.ico "$(png 16)" "$(png 24)" "$(png 32)" "$(png 48)" --raw="$(png 256)"
echo "zelvor.png, zelvor.ico and icons/hicolor written"

#!/usr/bin/env bash
# Rebuilds zelvor.png, zelvor.ico and the menu icons in icons/ beside this script from make_icons.cpp
# (needs g++ and qt6-base-dev, which scripts/setup.sh installs).
set -euo pipefail
cd "$(dirname "$0")"
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++20 -fPIC make_icons.cpp -o "$tool/make_icons" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tool/make_icons" .
echo "zelvor.png, zelvor.ico and icons/hicolor written"

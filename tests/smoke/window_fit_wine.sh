#!/usr/bin/env bash
# The unpacked Windows folder under Wine on laptop screens: 1366 x 768 at
# 100 %, and 1920 x 1080 at 125 % (120 dots per inch, Windows' default on many
# laptops). Each time the window, frame included, lies within the screen and
# F5 draws the preview; a screenshot of each is kept.
# Usage: window_fit_wine.sh FOLDER X11_SCREENSHOT OUT_DIR
set -euo pipefail
folder=$1
screenshot=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$folder/zelvor-gs1.exe" ] || { echo "no unpacked folder at $folder (scripts/windows/build.sh makes it)"; exit 1; }
rm -rf "$out"
mkdir -p "$out"

export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM ZELVOR_GS1_DATA_DIR
bash "$here/../../scripts/windows/wine_prefix.sh" "$WINEPREFIX"
source "$here/smoke_steps.sh"

app_pid=
xvfb_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# try SCREEN DPI NAME
try() {
  local screen_size=$1 dpi=$2 name=$3
  wineserver -k 2>/dev/null || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver --wait
  start_xvfb "$screen_size"
  (cd "$folder" && exec wine ./zelvor-gs1.exe) >"$out/$name.log" 2>&1 &
  app_pid=$!
  local window
  window=$(timeout 90 xdotool search --sync --name '^Zelvor_GS1 v1\.0\.0$' | head -1)
  [ -n "$window" ] || { echo "$name: no window titled Zelvor_GS1 v1.0.0"; exit 1; }
  sleep 2
  window_within_screen "$window" "$screen_size"
  press_f5_and_see_the_preview "$window" 30 "$name: F5 changed nothing on screen"
  cp "$out/window.png" "$out/$name.png"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

try 1366x768 96 laptop_1366x768
try 1920x1080 120 laptop_1920x1080_125
echo "screenshots: $out/laptop_1366x768.png $out/laptop_1920x1080_125.png"

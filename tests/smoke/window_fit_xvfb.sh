#!/usr/bin/env bash
# The real window program on a 1366 x 768 Xvfb screen: the window and its
# minimum size fit the screen, F5 draws the preview; a screenshot is kept.
# Usage: window_fit_xvfb.sh ZELVOR_GS1 X11_SCREENSHOT OUT_DIR
set -euo pipefail
program=$1
screenshot=$2
out=$3
rm -rf "$out"
mkdir -p "$out/data"

source "$(dirname "$0")/smoke_steps.sh"
screen_size=1366x768
start_xvfb "$screen_size"
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
unset QT_QPA_PLATFORM

ZELVOR_GS1_DATA_DIR="$out/data" "$program" -platform xcb >"$out/program.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Zelvor_GS1 v1\.0\.0$' | head -1)
[ -n "$window" ] || { echo "no window titled Zelvor_GS1 v1.0.0"; exit 1; }
sleep 1
window_within_screen "$window" "$screen_size"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(echo "$hints" | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
read -r min_w min_h <<<"$minimum"
[ "$min_w" -le 1366 ] && [ "$min_h" -le 768 ] || { echo "the minimum size ${min_w}x${min_h} exceeds the screen"; exit 1; }
press_f5_and_see_the_preview "$window" 20 "pressing Generuj changed nothing on screen"
xdotool key ctrl+q || true
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "the window did not close"; exit 1; fi
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }
echo "screenshot: $out/window.png"

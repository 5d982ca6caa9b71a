#!/usr/bin/env bash
# Starts the real window program on an Xvfb display, finds its window by title,
# checks its size hints, presses "Generuj" with the keyboard, takes screenshots,
# prints with Ctrl+P and closes it; the command line's PDF of the same batch has
# the same page rasters. Usage: window_smoke.sh ZELVOR_GS1 X11_SCREENSHOT OUT_DIR ZELVOR_GS1_CLI
set -euo pipefail
program=$1
screenshot=$2
out=$3
cli=$4
rm -rf "$out"
mkdir -p "$out/data"

source "$(dirname "$0")/smoke_steps.sh"
start_xvfb
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
unset QT_QPA_PLATFORM

mkdir -p "$out/tmp"
ZELVOR_GS1_DATA_DIR="$out/data" TMPDIR="$out/tmp" "$program" -platform xcb >"$out/program.log" 2>&1 &
app_pid=$!
# A sanitizer build on a loaded machine can take half a minute to show it.
window=$(timeout 90 xdotool search --sync --name '^Zelvor_GS1 v1\.0\.0$' | head -1) || true
[ -n "$window" ] || { echo "no window titled Zelvor_GS1 v1.0.0 within 90 s; the program wrote:"; cat "$out/program.log"; exit 1; }

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q 'minimum size: 1380 by 900' || { echo "minimum size is not 1380 x 900: $hints"; exit 1; }
geometry=$(xwininfo -id "$window")
echo "$geometry" | grep -q 'Width: 1560' || { echo "window is not 1560 wide"; exit 1; }
echo "$geometry" | grep -q 'Height: 1080' || { echo "window is not 1080 high"; exit 1; }
[ -f "$out/data/layouts.json" ] && [ -f "$out/data/recipients.json" ] && [ -d "$out/data/profiles" ] ||
  { echo "start-up wrote no stores"; exit 1; }

sleep 1
# The preview appears within moments; a busy machine gets up to 20 seconds.
press_f5_and_see_the_preview "$window" 20 "pressing Generuj changed nothing on screen"
sleep 1
"$screenshot" "$window" "$out/window.png"

# Ctrl+P writes the PDF; the command line's PDF of the same batch has the same pages.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key ctrl+p
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^OK$' | head -1)
[ -n "$box" ] || { echo "no box titled OK after Ctrl+P"; exit 1; }
[ -f "$out/tmp/gs1_labels_print.pdf" ] || { echo "Ctrl+P wrote no gs1_labels_print.pdf in TMPDIR"; exit 1; }
ZELVOR_GS1_DATA_DIR="$out/data" "$cli" pdf --recipient "Molkerei Kelvardin eG" --field sscc_start=1 --reissue \
  --output "$out/cli.pdf" >"$out/cli_pdf.log" 2>&1 || { echo "the command line's pdf failed: $(cat "$out/cli_pdf.log")"; exit 1; }
same_pdf_pages "$out/tmp/gs1_labels_print.pdf" "$out/cli.pdf"
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name '^OK$' >/dev/null || break; sleep 0.2; done

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key ctrl+q || true
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "the window did not close"; exit 1; fi
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }

# A store that can't be read: the "Błąd" box, then exit status 1, the file as it was.
printf '[{"name": 1}' >"$out/data/recipients.json"
ZELVOR_GS1_DATA_DIR="$out/data" "$program" -platform xcb >"$out/broken.log" 2>&1 &
app_pid=$!
box=$(timeout 90 xdotool search --sync --name '^Błąd$' | head -1) || true
[ -n "$box" ] || { echo "no box titled Błąd for a broken store within 90 s"; exit 1; }
xdotool search --name '^Zelvor_GS1 v1\.0\.0$' >/dev/null && { echo "the window opened on a broken store"; exit 1; }
# The box wears the window's theme: its ground is bg_main, as every other box's.
sleep 0.5
"$screenshot" "$box" "$out/error_box.png"
ground=$("$screenshot" --pixel "$out/error_box.png" 3 3)
[ "$ground" = "#041d16" ] || { echo "the start-up error box is not in the window's theme (ground $ground)"; exit 1; }
xdotool windowfocus --sync "$box" 2>/dev/null || xdotool windowfocus "$box"
xdotool key Return
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" -eq 1 ] || { echo "a broken store ended the program with status $status, not 1"; exit 1; }
[ "$(cat "$out/data/recipients.json")" = '[{"name": 1}' ] || { echo "the broken store was changed"; exit 1; }
echo "screenshot: $out/window.png"

#!/usr/bin/env bash
# The unpacked Windows folder under Wine on an Xvfb display, with nothing else
# on its path: the window opens under its title, F5 draws the first label,
# Ctrl+P ("Generuj PDF") writes the PDF and opens it with the program that
# Windows has for .pdf files (here one that notes the path), the "OK" box
# follows, Ctrl+Q closes the window. The stores land under LOCALAPPDATA. The
# command line's PDF of the same batch has the window's page rasters.
# Usage: window_smoke_wine.sh FOLDER X11_SCREENSHOT OUT_DIR   (ZELVOR_WINEPREFIX: the run's prefix)
set -euo pipefail
folder=$1
screenshot=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$folder/zelvor-gs1.exe" ] || { echo "no unpacked folder at $folder (scripts/windows/build.sh makes it)"; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# A prefix of the smoke test's own, so that its stores start empty.
export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM ZELVOR_GS1_DATA_DIR
bash "$here/../../scripts/windows/wine_prefix.sh" "$WINEPREFIX"
wine reg add 'HKCR\.pdf' /ve /d zelvor.smoke.pdf /f >/dev/null 2>&1
wine reg add 'HKCR\zelvor.smoke.pdf\shell\open\command' /ve /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened.txt' /f >/dev/null 2>&1

source "$here/smoke_steps.sh"
start_xvfb
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Started the way Explorer starts it: from its own folder, no console, no path.
(cd "$folder" && exec wine ./zelvor-gs1.exe) >"$out/program.log" 2>&1 &
app_pid=$!
window=$(timeout 90 xdotool search --sync --name '^Zelvor_GS1 v1\.0\.0$' | head -1) || true
[ -n "$window" ] || { echo "no window titled Zelvor_GS1 v1.0.0 within 90 s; the program wrote:"; cat "$out/program.log"; exit 1; }
data=
for _ in $(seq 50); do
  data=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/ZelvorGS1/data' -print -quit 2>/dev/null || true)
  [ -n "$data" ] && [ -f "$data/recipients.json" ] && break
  sleep 0.2
done
[ -f "$data/layouts.json" ] && [ -f "$data/recipients.json" ] && [ -d "$data/profiles" ] ||
  { echo "start-up wrote no stores under LOCALAPPDATA ($data)"; exit 1; }

sleep 2
press_f5_and_see_the_preview "$window" 30 "F5 changed nothing on screen"

temp_pdf=$(find "$WINEPREFIX/drive_c/users" -ipath '*/temp/gs1_labels_print.pdf' -print -quit 2>/dev/null || true)
[ -z "$temp_pdf" ] || { echo "a PDF was there before Ctrl+P: $temp_pdf"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key ctrl+p
box=$(timeout 120 xdotool search --sync --onlyvisible --name '^OK$' | head -1) || true
[ -n "$box" ] || { echo "no box titled OK within 120 s after Ctrl+P"; exit 1; }
"$screenshot" "$box" "$out/ok_box.png" || true
temp_pdf=$(find "$WINEPREFIX/drive_c/users" -ipath '*/temp/gs1_labels_print.pdf' -print -quit)
[ -n "$temp_pdf" ] || { echo "Ctrl+P wrote no gs1_labels_print.pdf in the temporary folder"; exit 1; }
[ "$(head -c 5 "$temp_pdf")" = "%PDF-" ] || { echo "the PDF does not start as a PDF"; exit 1; }
for _ in $(seq 50); do [ -s "$WINEPREFIX/drive_c/opened.txt" ] && break; sleep 0.2; done
grep -qi 'gs1_labels_print.pdf' "$WINEPREFIX/drive_c/opened.txt" 2>/dev/null ||
  { echo "the PDF was not handed to the program for .pdf files"; exit 1; }
if command -v qpdf >/dev/null; then qpdf --check "$temp_pdf" >"$out/qpdf.log" 2>&1 || { echo "qpdf rejects the PDF"; exit 1; }; fi
# Without a window manager Wine gives the keyboard to the window clicked last.
xdotool mousemove --window "$box" 20 20 click 1
sleep 0.5
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name '^OK$' >/dev/null || break; sleep 0.2; done
if xdotool search --onlyvisible --name '^OK$' >/dev/null; then echo "Return did not close the OK box"; exit 1; fi

# On a loaded machine the click that gives the window the keyboard can come
# too late for the key; the key is pressed again, a few times at most.
for _ in $(seq 5); do
  # The window may already be gone while the program still ends.
  xdotool mousemove --window "$window" 700 40 click 1 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+q 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null || break
done
if kill -0 "$app_pid" 2>/dev/null; then
  if xdotool search --onlyvisible --name '^Zelvor_GS1 v1\.0\.0$' >/dev/null; then
    echo "Ctrl+Q did not close the window"
  else
    echo "the window closed, but the program did not end"
  fi
  exit 1
fi
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "the program ended with status $status"; exit 1; }

# The command line prints the same batch in the same pixels: both draw label
# texts with FreeType, whatever Windows draws its own texts with.
(cd "$folder" && wine ./zelvor-gs1-cli.exe pdf --recipient "Molkerei Kelvardin eG" --field sscc_start=1 --reissue --output 'C:\cli.pdf') \
  >"$out/cli_pdf.log" 2>&1 || { echo "the command line's pdf failed: $(cat "$out/cli_pdf.log")"; exit 1; }
same_pdf_pages "$temp_pdf" "$WINEPREFIX/drive_c/cli.pdf"
echo "screenshot: $out/window.png"

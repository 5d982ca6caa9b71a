# Steps both window smoke tests share; sourced. They use $screenshot and $out.

# Starts Xvfb on a free display (a screen of WIDTHxHEIGHT, 1920x1200 unless
# given) and exports DISPLAY; its pid is $xvfb_pid.
start_xvfb() {
  local screen_size=${1:-1920x1200}
  local display_number=$(( 90 + RANDOM % 400 ))
  while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$(( display_number + 1 )); done
  Xvfb ":$display_number" -screen 0 "${screen_size}x24" -nolisten tcp >"$out/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display_number"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# Presses F5 in WINDOW and waits up to SECONDS for the preview (the right two
# thirds of the window) to change; fails with MESSAGE when it does not.
press_f5_and_see_the_preview() {
  local window=$1 seconds=$2 message=$3
  "$screenshot" "$window" "$out/before.png"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key F5
  for _ in $(seq "$seconds"); do
    sleep 1
    "$screenshot" "$window" "$out/window.png"
    if "$screenshot" --differ "$out/before.png" "$out/window.png"; then return 0; fi
  done
  echo "$message"
  exit 1
}

# Fails with a message unless the page rasters of the PDFs A and B are the same
# bytes (pdfimages writes each page's raster as it is stored).
same_pdf_pages() {
  local a=$1 b=$2 dir
  dir=$(mktemp -d "$out/pages.XXXXXX")
  pdfimages "$a" "$dir/a" && pdfimages "$b" "$dir/b" || { echo "pdfimages cannot read the PDFs"; exit 1; }
  local count_a count_b
  count_a=$(find "$dir" -name 'a-*' | wc -l)
  count_b=$(find "$dir" -name 'b-*' | wc -l)
  [ "$count_a" -gt 0 ] && [ "$count_a" -eq "$count_b" ] ||
    { echo "the PDFs hold $count_a and $count_b page rasters"; exit 1; }
  local page
  for page in "$dir"/a-*; do
    cmp -s "$page" "$dir/b-${page##*/a-}" ||
      { echo "the window's and the command line's PDFs differ in raster ${page##*/a-}"; exit 1; }
  done
  rm -rf "$dir"
}

# Fails with a message unless the X window WINDOW lies within the screen of
# WIDTHxHEIGHT.
window_within_screen() {
  local window=$1 screen_size=$2 info x y w h
  info=$(xwininfo -id "$window")
  x=$(echo "$info" | sed -n 's/^ *Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/^ *Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/^ *Width: *//p')
  h=$(echo "$info" | sed -n 's/^ *Height: *//p')
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $(( x + w )) -le "${screen_size%x*}" ] && [ $(( y + h )) -le "${screen_size#*x}" ] ||
    { echo "the window (${w}x${h} at $x,$y) does not fit the ${screen_size} screen"; exit 1; }
}

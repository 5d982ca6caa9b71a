#!/usr/bin/env bash
# Sets up and builds, then starts the window program zelvor-gs1. Without a
# display it says so and does the main job headless instead: the PDF of the
# default batch for the first built-in recipient (arguments go to that command).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
has_display() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then return 0; fi
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}
if has_display; then
  exec build/ui/zelvor-gs1
fi
echo "Brak ekranu (DISPLAY nie jest ustawiony): zamiast okna powstaje PDF domyślnej partii przez zelvor-gs1-cli."
exec build/cli/zelvor-gs1-cli pdf --recipient "Molkerei Kelvardin eG" "$@"

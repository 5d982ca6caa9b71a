#!/usr/bin/env bash
# Lets Windows test programs under Wine run the host's PDF tools (qpdf,
# pdfinfo, pdfimages) and the CUPS tools that set up the tests' own print
# queues (lpadmin, lp, cancel, cupsenable, cupsdisable, cupsreject, with the CUPS_SERVER
# the bridge was started with), which a Windows process cannot start itself. A test
# drops NAME.args (the tool, then one argument a line) into the folder; this
# runs it and leaves NAME.out and then NAME.status. Windows paths on drive Z:
# are the host's own, those on C: lie in the Wine prefix.
# Usage: host_tools_bridge.sh start|stop FOLDER [WINE_PREFIX]
set -euo pipefail
action=$1
folder=$2
wine_prefix=${ZELVOR_WINEPREFIX:-${3:-${WINEPREFIX:-}}}
pid_file="$folder/bridge.pid"

host_path() {
  local arg=$1
  if [[ "$arg" =~ ^[A-Za-z]:[\\/] ]]; then
    local drive=${arg:0:1} rest=${arg:2}
    rest=${rest//\\//}
    case "$drive" in
      [Zz]) arg="$rest" ;;
      [Cc]) arg="$wine_prefix/drive_c$rest" ;;
    esac
  fi
  printf '%s' "$arg"
}

handle() {
  local request=$1 base=${1%.args.taken}
  local lines=() args=() program
  mapfile -t lines <"$request"
  program=${lines[0]:-}
  for line in "${lines[@]:1}"; do args+=("$(host_path "$line")"); done
  local status=0
  case "$program" in
    qpdf|pdfinfo|pdfimages|lpadmin|lp|cancel|cupsenable|cupsdisable|cupsreject)
      timeout 300 "$program" "${args[@]}" >"$base.out.part" 2>&1 || status=$? ;;
    *)
      echo "the bridge runs only the PDF and CUPS tools of the tests, not '$program'" >"$base.out.part"; status=127 ;;
  esac
  mv "$base.out.part" "$base.out"
  echo "$status" >"$base.status.part"
  mv "$base.status.part" "$base.status"
  rm -f "$request"
}

serve() {
  while [ -d "$folder" ]; do
    for request in "$folder"/*.args; do
      [ -e "$request" ] || continue
      # The rename claims the request: only one handler runs it.
      mv "$request" "$request.taken" 2>/dev/null || continue
      handle "$request.taken" &
    done
    sleep 0.05
  done
}

case "$action" in
  start)
    mkdir -p "$folder"
    if [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then exit 0; fi
    serve </dev/null >/dev/null 2>&1 &
    echo $! >"$pid_file"
    ;;
  stop)
    if [ -f "$pid_file" ]; then kill "$(cat "$pid_file")" 2>/dev/null || true; rm -f "$pid_file"; fi
    ;;
  *) echo "usage: host_tools_bridge.sh start|stop FOLDER" >&2; exit 2 ;;
esac

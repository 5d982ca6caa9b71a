#!/usr/bin/env bash
# Starts (or stops) the Wine session of a test run: the run's own prefix made
# ready once, and a wine server kept alive between the many short test programs.
# Usage: wine_session.sh start|stop DEFAULT_PREFIX [CUPS_DIR [QUEUES]]   (ZELVOR_WINEPREFIX wins)
# With CUPS_DIR the tests' own CUPS daemon (tests/support/cups_daemon.sh) runs
# there for the session, started before Wine's services so that Wine's
# printing, which asks CUPS for its printers, sees its queues.
set -euo pipefail
export WINEPREFIX=${ZELVOR_WINEPREFIX:-$2}
export WINEDEBUG=-all
cups_dir=${3:-}
cups_script="$(dirname "$0")/../../tests/support/cups_daemon.sh"
case "$1" in
  start)
    if [ -n "$cups_dir" ]; then
      bash "$cups_script" start "$cups_dir" "${4:-0}"
      export CUPS_SERVER="$cups_dir/cups.sock"
    fi
    bash "$(dirname "$0")/wine_prefix.sh" "$WINEPREFIX"
    # Its output must not hold the test's pipe open: ctest would wait for it.
    # A server already running for this prefix serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # Wine's own services start with the first program and keep its output
    # open for as long as the server lives: let them start here, on /dev/null.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    # The desktop too: Wine starts it for the first program that needs one,
    # handing it that program's output, and ends it a few seconds after the
    # last such program. Started on demand it kept one test's output open for
    # minutes (ctest waited for it), and programs that came while it was
    # ending or starting anew under load died before their first test. One
    # desktop for the whole session, started here on /dev/null, avoids both.
    wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
    for _ in $(seq 300); do
      for pid in $(pgrep -f '^C:.windows.system32.explorer\.exe /desktop' || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then exit 0; fi
      done
      sleep 0.1
    done
    echo "wine_session.sh: the Wine desktop did not start within 30 s" >&2
    exit 1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    if [ -n "$cups_dir" ]; then bash "$cups_script" stop "$cups_dir"; fi
    ;;
  *) echo "usage: wine_session.sh start|stop DEFAULT_PREFIX" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Starts (or stops) the Wine session of a test run: the run's own prefix made
# ready once, and a wine server kept alive between the many short test programs.
# Usage: wine_session.sh start|stop DEFAULT_PREFIX   (ZELVOR_WINEPREFIX wins)
set -euo pipefail
export WINEPREFIX=${ZELVOR_WINEPREFIX:-$2}
export WINEDEBUG=-all
case "$1" in
  start)
    bash "$(dirname "$0")/wine_prefix.sh" "$WINEPREFIX"
    # Its output must not hold the test's pipe open: ctest would wait for it.
    # A server already running for this prefix serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # Wine's own services start with the first program and keep its output
    # open for as long as the server lives: let them start here, on /dev/null.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *) echo "usage: wine_session.sh start|stop DEFAULT_PREFIX" >&2; exit 2 ;;
esac

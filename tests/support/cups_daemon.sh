#!/usr/bin/env bash
# A CUPS daemon of the tests' own, never the system's:
#   cups_daemon.sh start DIR [N] configuration, spool, logs and the socket DIR/cups.sock in DIR,
#                              and N raw queues zelvor_test_1 ... zelvor_test_N for the tests
#                              to point at their stand-in printers (Wine sees only the queues
#                              that exist when its session starts)
#   cups_daemon.sh stop DIR    stops the daemon started there, if any, and removes DIR
# Clients reach it with CUPS_SERVER=DIR/cups.sock; it listens on nothing else.
set -euo pipefail
command=$1
dir=$2
queues=${3:-0}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

case $command in
start)
  stop
  mkdir -p "$dir"/{spool/tmp,cache,state/certs,log,ppd}
  # The daemon runs its backends as lp: they read the spool.
  chmod 0755 "$dir"
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/stdout" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 100); do
    if [ -S "$dir/cups.sock" ] && CUPS_SERVER="$dir/cups.sock" lpstat -r >/dev/null 2>&1; then
      # Raw queues (no driver) on the discard port until a test points one at its printer.
      for n in $(seq "$queues"); do
        CUPS_SERVER="$dir/cups.sock" lpadmin -p "zelvor_test_$n" -v socket://127.0.0.1:9/ -E
      done
      exit 0
    fi
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "cupsd did not start in $dir:" >&2
  cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
  stop
  exit 1
  ;;
stop)
  stop
  ;;
*)
  echo "usage: cups_daemon.sh start|stop DIR" >&2
  exit 2
  ;;
esac

#!/usr/bin/env bash
# A PostgreSQL server of the test run's own, from Debian's `postgresql`
# package: a cluster made by initdb in a temporary folder, listening on
# 127.0.0.1 only (and a socket in that folder), SCRAM passwords that the
# clients read from a password file, TLS with a certificate authority and a
# server certificate made for the run. It is stopped by `stop`, and in any
# case once the process that started it (ctest, or a test) has ended.
#
# Usage: postgres_server.sh start|stop|kill|restart STATE_DIR [LIKE_DIR]
#   start    makes and starts the cluster (with LIKE_DIR: the certificate
#            authority and the passwords of the server there, so that its
#            clients' files serve this one too); STATE_DIR/server.json then says
#            {"status": "running", "port": ..., ...} (file names relative to
#            STATE_DIR), or {"status": "unavailable", "reason": "..."}
#   stop     stops the server and removes the cluster
#   kill     stops it at once, as a crash would (no checkpoint): `restart` recovers
#   restart  starts the same cluster again on the same port
#
# Roles: zelvor_admin (may create databases; the owner that creates the
# register's schema), zelvor_station (rows only, through the default
# privileges that each test database gives it), zelvor_blocked (turned away by
# pg_hba.conf). Connections without TLS are turned away too.
set -euo pipefail

action=${1:-}
state=${2:-}
like=${3:-}
[ -n "$action" ] && [ -n "$state" ] || { echo "usage: postgres_server.sh start|stop|kill|restart STATE_DIR" >&2; exit 2; }
mkdir -p "$state"
state=$(cd "$state" && pwd)
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)

# initdb and postgres refuse to run as root: the server runs as the package's own user.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

unavailable() {
  local reason=$1
  reason=${reason//\\/\\\\}
  reason=${reason//\"/\\\"}
  printf '{"status": "unavailable", "reason": "%s"}\n' "$reason" >"$state/server.json"
  echo "postgres_server.sh: $1" >&2
  # The tests that need the server fail with this reason; the others run.
  exit 0
}

cluster_dir() { cat "$state/cluster_dir" 2>/dev/null || true; }

pg_ctl_run() {
  local cluster=$1; shift
  as_server "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 "$@"
}

stop_cluster() {
  local mode=$1 cluster
  cluster=$(cluster_dir)
  [ -n "$cluster" ] && [ -d "$cluster/data" ] || return 0
  pg_ctl_run "$cluster" stop -m "$mode" >/dev/null 2>&1 || true
}

# Stops and removes the cluster once the process `owner` has ended, whatever
# way it ended; detached from every pipe of the test run.
start_reaper() {
  local owner=$1
  [ -f "$state/reaper.pid" ] && kill "$(cat "$state/reaper.pid")" 2>/dev/null || true
  setsid bash -c '
    while kill -0 "$1" 2>/dev/null && [ -f "$2/cluster_dir" ]; do sleep 1; done
    bash "$3" stop "$2"
  ' reaper "$owner" "$state" "$script" </dev/null >/dev/null 2>&1 &
  echo $! >"$state/reaper.pid"
}

make_certificates() {
  local dir=$1
  (
    cd "$dir"
    if [ -n "$like" ]; then
      cp "$like/ca.crt" "$like/ca.key" "$like/other-ca.crt" .
    else
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=zelvor test CA" \
        -keyout ca.key -out ca.crt 2>/dev/null
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=zelvor other CA" \
        -keyout other-ca.key -out other-ca.crt 2>/dev/null
    fi
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile server.ext -out server.crt 2>/dev/null
  )
}

start() {
  [ -n "$bindir" ] && [ -x "$bindir/initdb" ] ||
    unavailable "no PostgreSQL server programs under /usr/lib/postgresql (Debian package postgresql)"
  command -v openssl >/dev/null || unavailable "openssl is missing"
  if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
    unavailable "running as root, but there is no user postgres to run the server as"
  fi
  stop_cluster fast
  [ -n "$(cluster_dir)" ] && rm -rf "$(cluster_dir)"
  rm -f "$state/server.json"

  local cluster
  cluster=$(mktemp -d /tmp/zelvor-pg.XXXXXX)
  echo "$cluster" >"$state/cluster_dir"
  mkdir -p "$cluster/data" "$cluster/socket"
  make_certificates "$state" || unavailable "openssl could not make the run's certificates"
  cp "$state/server.crt" "$state/server.key" "$cluster/"
  chmod 600 "$cluster/server.key"
  local superuser_password admin_password station_password
  superuser_password=$(openssl rand -hex 16)
  if [ -n "$like" ]; then
    admin_password=$(awk -F: '$4 == "zelvor_admin" { print $5 }' "$like/pgpass")
    station_password=$(awk -F: '$4 == "zelvor_station" { print $5 }' "$like/pgpass")
  else
    admin_password=$(openssl rand -hex 16)
    station_password=$(openssl rand -hex 16)
  fi
  printf '%s\n' "$superuser_password" >"$cluster/superuser.pw"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres: "$cluster"; fi
  chmod 700 "$cluster"

  as_server "$bindir/initdb" -D "$cluster/data" -U postgres --pwfile="$cluster/superuser.pw" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$cluster/initdb.log" 2>&1 || unavailable "initdb failed: $(tail -n 3 "$cluster/initdb.log" | tr '\n' ' ')"
  as_server tee "$cluster/data/pg_hba.conf" >/dev/null <<'HBA'
local   all  all                          trust
hostssl all  zelvor_blocked  127.0.0.1/32 reject
hostssl all  all             127.0.0.1/32 scram-sha-256
HBA
  as_server tee -a "$cluster/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$cluster/socket'
ssl = on
ssl_cert_file = '$cluster/server.crt'
ssl_key_file = '$cluster/server.key'
password_encryption = 'scram-sha-256'
max_connections = 300
shared_buffers = 32MB
# Durable against a killed server (synchronous commits), not against a crash of the machine (no fsync).
fsync = off
synchronous_commit = on
full_page_writes = off
lc_messages = 'C'
log_min_messages = warning
CONF

  local port attempt started=
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    if pg_ctl_run "$cluster" start -o "-p $port" >>"$cluster/start.log" 2>&1; then started=1; break; fi
  done
  [ -n "$started" ] || unavailable "the server did not start: $(tail -n 3 "$cluster/server.log" | tr '\n' ' ')"
  echo "$port" >"$state/port"
  start_reaper "$PPID"

  as_server "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$cluster/socket" -p "$port" -U postgres -d postgres \
    >/dev/null <<SQL || unavailable "the roles could not be made"
CREATE ROLE zelvor_admin LOGIN CREATEDB PASSWORD '$admin_password';
GRANT pg_signal_backend, pg_read_all_stats TO zelvor_admin;
CREATE ROLE zelvor_station LOGIN PASSWORD '$station_password';
CREATE ROLE zelvor_blocked LOGIN PASSWORD '$station_password';
SQL
  # libpq reads only a password file that nobody else may read.
  (
    umask 077
    {
      printf '127.0.0.1:*:*:zelvor_admin:%s\n' "$admin_password"
      printf '127.0.0.1:*:*:zelvor_station:%s\n' "$station_password"
      printf '127.0.0.1:*:*:zelvor_blocked:%s\n' "$station_password"
    } >"$state/pgpass"
    {
      printf '127.0.0.1:*:*:zelvor_admin:wrong-%s\n' "$admin_password"
      printf '127.0.0.1:*:*:zelvor_station:wrong-%s\n' "$station_password"
    } >"$state/pgpass-wrong"
  )
  cat >"$state/server.json" <<JSON
{"status": "running", "host": "127.0.0.1", "port": $port,
 "admin_role": "zelvor_admin", "station_role": "zelvor_station", "blocked_role": "zelvor_blocked",
 "passfile": "pgpass", "wrong_passfile": "pgpass-wrong", "ca": "ca.crt", "other_ca": "other-ca.crt",
 "script": "$script"}
JSON
  echo "PostgreSQL on 127.0.0.1:$port (cluster $cluster)"
}

case "$action" in
  start) start ;;
  stop)
    stop_cluster fast
    cluster=$(cluster_dir)
    [ -n "$cluster" ] && [[ "$cluster" == /tmp/zelvor-pg.* ]] && rm -rf "$cluster"
    rm -f "$state/server.json" "$state/cluster_dir"
    if [ -f "$state/reaper.pid" ]; then
      reaper=$(cat "$state/reaper.pid")
      rm -f "$state/reaper.pid"
      [ "$reaper" != "$PPID" ] && kill "$reaper" 2>/dev/null || true
    fi
    ;;
  kill) stop_cluster immediate ;;
  restart)
    cluster=$(cluster_dir)
    [ -n "$cluster" ] || { echo "no cluster to restart in $state" >&2; exit 1; }
    pg_ctl_run "$cluster" start -o "-p $(cat "$state/port")" >>"$cluster/start.log" 2>&1
    ;;
  *) echo "usage: postgres_server.sh start|stop|kill|restart STATE_DIR" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# The shipped Windows folder against the run's PostgreSQL server under Wine:
# the folder's own QPSQL driver, libpq and OpenSSL DLLs reach the server over
# TLS with its certificate checked, make the register's schema, and a PDF's
# SSCCs land in the server's register.
# Usage: windows_folder_register_test.sh FOLDER POSTGRES_STATE OUT_DIR WINEPREFIX
set -euo pipefail
folder=$1
state=$2
out=$3
export WINEPREFIX=$4
export WINEDEBUG=-all
# Nothing but the folder: no plugin path or DLL folder of the build.
unset WINEPATH QT_PLUGIN_PATH ZELVOR_GS1_DATA_DIR PGSSLROOTCERT PGSERVICEFILE
[ -f "$folder/zelvor-gs1-cli.exe" ] || { echo "no unpacked folder at $folder (scripts/windows/build.sh makes it)"; exit 1; }
grep -q '"status": "running"' "$state/server.json" 2>/dev/null ||
  { echo "the run's PostgreSQL server is not running: $(cat "$state/server.json" 2>/dev/null)"; exit 1; }
port=$(cat "$state/port")
database="zelvor_folder_$$"
rm -rf "$out"
mkdir -p "$out"

# The host's psql makes the database and reads the register back.
admin_psql() {
  PGPASSFILE="$state/pgpass" psql -X -q -t -A -v ON_ERROR_STOP=1 \
    "host=127.0.0.1 port=$port user=zelvor_admin dbname=$1 sslmode=verify-full sslrootcert=$state/ca.crt" -c "$2"
}
admin_psql postgres "CREATE DATABASE $database"
trap 'admin_psql postgres "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true' EXIT

# The Windows program reads the password file and the CA certificate through drive Z:.
export PGPASSFILE="Z:$state/pgpass"
uri="postgresql://zelvor_admin@127.0.0.1:$port/$database?sslrootcert=Z:$state/ca.crt"
cli() { (cd "$folder" && wine ./zelvor-gs1-cli.exe --data-dir "Z:$out/data" --register "$uri" "$@"); }

cli register init >"$out/init.log" 2>&1 || { echo "register init failed: $(cat "$out/init.log")"; exit 1; }
cli register status >"$out/status.log" 2>&1 || { echo "register status failed: $(cat "$out/status.log")"; exit 1; }
grep -q 'Można drukować' "$out/status.log" || { echo "register status did not allow printing: $(cat "$out/status.log")"; exit 1; }
grep -q 'certyfikat serwera sprawdzony wraz z nazwą' "$out/status.log" ||
  { echo "register status does not say the certificate was checked: $(cat "$out/status.log")"; exit 1; }
cli pdf --recipient "Molkerei Kelvardin eG" --output "Z:$out/labels.pdf" >"$out/pdf.log" 2>&1 ||
  { echo "the PDF through the server's register failed: $(cat "$out/pdf.log")"; exit 1; }
[ -s "$out/labels.pdf" ] || { echo "no PDF at $out/labels.pdf"; exit 1; }
issued=$(admin_psql "$database" "SELECT COUNT(*) FROM pallets")
[ "$issued" = 3 ] || { echo "the server's register holds $issued pallets, not the batch's 3"; exit 1; }
[ ! -e "$out/data/journal.sqlite" ] || { echo "the folder's program wrote a local register beside the server's"; exit 1; }
echo "the folder's drivers reached the server over TLS (verify-full); 3 SSCCs issued there"

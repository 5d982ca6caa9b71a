#!/usr/bin/env bash
# The Windows zip as it ships: one folder zelvor-gs1/ with both programs,
# README.txt, and for every program file (.exe, .dll) a line in
# licencje/SPIS.txt naming a notice that the zip holds, with the full licence
# texts the notices refer to; the SSCC register's drivers; no test program.
# Usage: windows_zip_test.sh ZIP
set -euo pipefail
zip=$1
[ -f "$zip" ] || { echo "no zip at $zip (scripts/windows/build.sh makes it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
root="$work/zelvor-gs1"
fail() { echo "$*"; exit 1; }
[ "$(ls "$work")" = zelvor-gs1 ] || fail "the zip holds more than the folder zelvor-gs1: $(ls "$work")"
# The SSCC register's drivers: its own file (SQLite) and a PostgreSQL server (libpq with OpenSSL).
for file in zelvor-gs1.exe zelvor-gs1-cli.exe README.txt licencje/SPIS.txt Qt6Sql.dll sqldrivers/qsqlite.dll \
            sqlite3.dll sqldrivers/qsqlpsql.dll libpq.dll libssl-3-x64.dll libcrypto-3-x64.dll; do
  [ -f "$root/$file" ] || fail "the zip has no $file"
done
grep -q $'\r$' "$root/README.txt" || fail "README.txt has no Windows line ends"
[ -z "$(find "$root" -iname 'test_*.exe')" ] || fail "the zip carries test programs: $(find "$root" -iname 'test_*.exe')"
index=$(tr -d '\r' <"$root/licencje/SPIS.txt")
(cd "$root" && find . -iname '*.exe' -o -iname '*.dll' | sed 's|^\./||') | while read -r binary; do
  line=$(echo "$index" | awk -v f="$binary" '$1 == f')
  [ -n "$line" ] || fail "licencje/SPIS.txt does not list $binary"
  notice=${line##* }
  [ -s "$root/licencje/$notice" ] || fail "$binary: its notice licencje/$notice is not in the zip"
done
for notice in "$root"/licencje/*.txt; do
  for text in LGPL-3.0.txt GPL-3.0.txt Apache-2.0.txt; do
    if grep -q "($text" "$notice" && [ ! -s "$root/licencje/$text" ]; then fail "${notice##*/} refers to $text, which is missing"; fi
  done
done
echo "zip holds $(echo "$index" | grep -c '\.\(exe\|dll\) ') program files, each with its notice"

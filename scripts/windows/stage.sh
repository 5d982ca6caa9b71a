#!/usr/bin/env bash
# Lays out the Windows folder that the zip carries: both programs, the DLLs
# they load (followed through their imports, system DLLs excepted), the Qt
# plugins for the window (and the screenless command line), its style and
# image files, the SQLite and PostgreSQL drivers of the SSCC register, the logo, the icon and
# the shipped profiles; every binary stripped.
# Usage: stage.sh BUILD_DIR PREFIX OUT_DIR
set -euo pipefail
build=$1
prefix=$2
out=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
compiler_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
search=("$prefix/bin" "$compiler_dlls" /usr/x86_64-w64-mingw32/lib)

rm -rf "$out"
mkdir -p "$out/platforms" "$out/imageformats" "$out/styles" "$out/sqldrivers"
cp "$build/ui/zelvor-gs1.exe" "$build/cli/zelvor-gs1-cli.exe" "$out/"
# The window draws on Windows' own platform; the command-line program needs no screen.
cp "$prefix/plugins/platforms/qwindows.dll" "$prefix/plugins/platforms/qoffscreen.dll" "$out/platforms/"
cp "$prefix/plugins/imageformats/"*.dll "$out/imageformats/"
cp "$prefix/plugins/styles/"*.dll "$out/styles/"
# The SSCC register is SQLite through Qt Sql, or a PostgreSQL server through the
# QPSQL driver; sqlite3.dll, libpq.dll and OpenSSL's DLLs come with the drivers' imports.
cp "$prefix/plugins/sqldrivers/qsqlite.dll" "$prefix/plugins/sqldrivers/qsqlpsql.dll" "$out/sqldrivers/"
cp "$repo/assets/zelvor.png" "$repo/assets/zelvor.ico" "$out/"
if [ -d "$repo/profiles" ]; then cp -r "$repo/profiles" "$out/profiles"; fi

find_dll() {
  local name=$1 dir
  for dir in "${search[@]}"; do
    local found
    found=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
    if [ -n "$found" ]; then echo "$found"; return 0; fi
  done
  return 1
}

# Imports of every binary in the folder, until no new DLL turns up; a DLL found
# in none of the search folders belongs to Windows itself.
queue=("$out"/*.exe "$out"/*/*.dll)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
  binary=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    if path=$(find_dll "$dll"); then
      # Under the file's own name: an import may spell it otherwise (qsqlpsql.dll imports LIBPQ.dll).
      cp "$path" "$out/"
      queue+=("$out/$(basename "$path")")
    fi
  done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

find "$out" -iname '*.exe' -o -iname '*.dll' | while read -r binary; do "$strip" --strip-unneeded "$binary"; done

#!/usr/bin/env bash
# Lays out the Windows folder that the zip and the MSI carry: both programs,
# the DLLs they load (followed through their imports, system DLLs excepted),
# the Qt plugins for the window (and the screenless command line), its style
# and image files, the SQLite and PostgreSQL drivers of the SSCC register, the
# logo, the icon, the shipped profiles, README.txt and licencje/ with the notice
# and licence of every file from elsewhere (a file without one stops the
# script); every binary stripped.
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

# README.txt and the notices, with Windows line ends for Notepad.
version=$(bash "$repo/scripts/windows/version.sh")
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
sed "s/@VERSION@/$version/g" "$repo/assets/windows/README.txt" >"$out/README.tmp"
crlf "$out/README.tmp" "$out/README.txt"
rm "$out/README.tmp"

# The notice of each shipped file that others wrote; the programs carry DejaVu Sans.
notice_of() {
  case "${1,,}" in
    zelvor-gs1.exe | zelvor-gs1-cli.exe) echo DejaVu.txt ;;
    qt6*.dll | platforms/* | imageformats/* | styles/* | sqldrivers/* | tls/* | networkinformation/*) echo Qt.txt ;;
    libzxing.dll) echo zxing-cpp.txt ;;
    libzlib.dll) echo zlib.txt ;;
    libdeflate.dll) echo libdeflate.txt ;;
    libstdc++-6.dll | libgcc_s_seh-1.dll) echo GCC-runtime.txt ;;
    libwinpthread-1.dll) echo winpthreads.txt ;;
    sqlite3.dll) echo SQLite.txt ;;
    libpq.dll) echo libpq.txt ;;
    libssl-3-x64.dll | libcrypto-3-x64.dll) echo OpenSSL.txt ;;
    *) return 1 ;;
  esac
}
# The full licence texts a notice refers to.
texts_of() {
  case "$1" in
    Qt.txt) echo LGPL-3.0.txt GPL-3.0.txt ;;
    GCC-runtime.txt) echo GPL-3.0.txt ;;
    zxing-cpp.txt | OpenSSL.txt) echo Apache-2.0.txt ;;
  esac
}
licences="$out/licencje"
mkdir -p "$licences"
index="$out/index.tmp"
{
  echo "Plik w folderze zelvor-gs1 - nota i licencja w folderze licencje"
  echo
} >"$index"
(cd "$out" && find . -iname '*.exe' -o -iname '*.dll' | sed 's|^\./||' | LC_ALL=C sort) | while read -r binary; do
  notice=$(notice_of "$binary") || { echo "stage.sh: no licence notice for $binary (add it to notice_of)" >&2; exit 1; }
  if [ "$notice" = DejaVu.txt ]; then
    crlf "$repo/render/fonts/DejaVuSans-LICENSE.txt" "$licences/DejaVu.txt"
  else
    crlf "$repo/assets/windows/licences/$notice" "$licences/$notice"
  fi
  for text in $(texts_of "$notice"); do crlf "$repo/assets/windows/licences/$text" "$licences/$text"; done
  if [ "$notice" = DejaVu.txt ]; then
    printf '%-40s %s\n' "$binary" "Zelvor Sp. z o.o.; wbudowana czcionka DejaVu Sans: $notice" >>"$index"
  else
    printf '%-40s %s\n' "$binary" "$notice" >>"$index"
  fi
done
crlf "$index" "$licences/SPIS.txt"
rm "$index"

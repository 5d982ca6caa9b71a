#!/usr/bin/env bash
# Rebuilds licences/ beside this script: the notices and licence texts of
# everything the Windows zip and MSI ship besides the program itself, taken
# from Debian's copyright files of the same sources (the Windows libraries are
# built from Debian 12's source packages, scripts/windows/build_prefix.sh) and
# from zxing-cpp's own tarball. The files are kept in the repository, so that
# a build needs none of these packages; run this after a library's version
# changes. scripts/windows/stage.sh copies the ones whose files are shipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/licences"
repo=$(cd "$here/../.." && pwd)
zxing_tarball=${ZELVOR_ZXING_TARBALL:-$repo/../shared/windows/sources/zxing-cpp-1.4.0.tar.gz}
bash "$repo/scripts/install_packages.sh" libqt6core6 zlib1g libdeflate0 libzxing2 gcc-mingw-w64-base \
  mingw-w64-x86-64-dev libsqlite3-0 libpq5 libssl3 base-files
rm -rf "$out"
mkdir -p "$out"

# header FILE TITLE SHIPPED SOURCE LICENCE_NOTE: the Polish lines above each notice.
header() {
  {
    printf '%s\n\n' "$2"
    printf 'Pliki: %s\n' "$3"
    printf 'Źródła: %s\n' "$4"
    printf 'Licencja: %s\n\n' "$5"
    printf '%s\n\n' '----------------------------------------------------------------------------'
  } >"$out/$1"
}
# licence_text FILE NAME: the stand-alone "License: NAME" paragraph of a Debian copyright file.
licence_text() { awk -v name="License: $2" 'BEGIN {RS=""} $0 ~ "^" name "\n" {print; exit}' "$1"; }
# section FILE FROM TO: the lines of FILE from the line FROM matches to the one TO matches.
section() { awk -v from="$2" -v to="$3" '$0 ~ from {on=1} on {print} on && $0 ~ to {exit}' "$1"; }

cp /usr/share/common-licenses/LGPL-3 "$out/LGPL-3.0.txt"
cp /usr/share/common-licenses/GPL-3 "$out/GPL-3.0.txt"
cp /usr/share/common-licenses/Apache-2.0 "$out/Apache-2.0.txt"

header Qt.txt "Qt 6.4.2 (qtbase)" \
  "Qt6*.dll, platforms/, imageformats/, styles/, sqldrivers/" \
  "pakiet źródłowy Debiana qt6-base 6.4.2+dfsg-10, https://snapshot.debian.org/package/qt6-base/6.4.2%2Bdfsg-10/ (z łatkami Debiana); zbudowany przez scripts/windows/build_prefix.sh z opcjami zapisanymi w tym skrypcie" \
  "GNU LGPL w wersji 3 (LGPL-3.0.txt, która odwołuje się do GPL-3.0.txt). Biblioteki Qt są dołączane dynamicznie: można je zastąpić własnymi, zbudowanymi z tych samych źródeł (z własnymi zmianami), kładąc je w miejsce dostarczonych. Na życzenie przekażemy kopię tych źródeł. Poniżej: prawa autorskie i licencje wszystkich części źródeł Qt, także obcych bibliotek w nich zawartych (FreeType, HarfBuzz, libpng, libjpeg, PCRE2, zlib i innych), w zapisie Debiana."
cat /usr/share/doc/libqt6core6/copyright >>"$out/Qt.txt"

header zxing-cpp.txt "zxing-cpp 1.4.0" "libZXing.dll" \
  "https://github.com/zxing-cpp/zxing-cpp/archive/refs/tags/v1.4.0.tar.gz (SHA-256 w scripts/windows/build_prefix.sh)" \
  "Apache License 2.0 (Apache-2.0.txt). Poniżej: plik NOTICE z tych źródeł i prawa autorskie w zapisie Debiana."
tar -xzOf "$zxing_tarball" zxing-cpp-1.4.0/NOTICE >>"$out/zxing-cpp.txt"
printf '\n' >>"$out/zxing-cpp.txt"
cat /usr/share/doc/libzxing2/copyright >>"$out/zxing-cpp.txt"

header zlib.txt "zlib 1.2.13" "libzlib.dll" "pakiet źródłowy Debiana zlib 1:1.2.13.dfsg-1" "licencja zlib (poniżej)"
cat /usr/share/doc/zlib1g/copyright >>"$out/zlib.txt"

header libdeflate.txt "libdeflate 1.14" "libdeflate.dll" "pakiet źródłowy Debiana libdeflate 1.14-1" "MIT (poniżej)"
cat /usr/share/doc/libdeflate0/copyright >>"$out/libdeflate.txt"

header GCC-runtime.txt "Biblioteki uruchomieniowe GCC 12.2 (libstdc++, libgcc)" "libstdc++-6.dll, libgcc_s_seh-1.dll" \
  "pakiet źródłowy Debiana gcc-mingw-w64 25.2 (GCC 12.2.0-14), https://snapshot.debian.org/package/gcc-mingw-w64/" \
  "GNU GPL w wersji 3 (GPL-3.0.txt) z wyjątkiem GCC Runtime Library Exception 3.1 (poniżej), który pozwala dołączać te biblioteki do programów na dowolnej licencji."
section /usr/share/doc/gcc-mingw-w64-base/copyright '^GCC RUNTIME LIBRARY EXCEPTION' 'requirements of the license of GCC' \
  >>"$out/GCC-runtime.txt"

copyright=/usr/share/doc/mingw-w64-x86-64-dev/copyright
header winpthreads.txt "winpthreads (MinGW-w64 10.0.0)" "libwinpthread-1.dll" "pakiet źródłowy Debiana mingw-w64 10.0.0-3" \
  "MIT (expat), BSD i domena publiczna, plik po pliku (poniżej, w zapisie Debiana)"
{
  section "$copyright" '^Files: mingw-w64-libraries/winpthreads/\*' '^License: LGPL-2\+' | sed '$d' | sed '$d' | sed '$d' | sed '$d' | sed '$d'
  printf '\n'
  licence_text "$copyright" expat
  printf '\n'
  licence_text "$copyright" BSD-3-clause
} >>"$out/winpthreads.txt"

header SQLite.txt "SQLite 3.40.1" "sqlite3.dll" "pakiet źródłowy Debiana sqlite3 3.40.1-2+deb12u2" "domena publiczna (poniżej)"
cat /usr/share/doc/libsqlite3-0/copyright >>"$out/SQLite.txt"

header libpq.txt "libpq (klient PostgreSQL 15.20)" "libpq.dll" "pakiet źródłowy Debiana postgresql-15 15.20-0+deb12u1" \
  "licencja PostgreSQL (poniżej)"
cat /usr/share/doc/libpq5/copyright >>"$out/libpq.txt"

header OpenSSL.txt "OpenSSL 3.0.22" "libssl-3-x64.dll, libcrypto-3-x64.dll" "pakiet źródłowy Debiana openssl 3.0.22-1~deb12u2" \
  "Apache License 2.0 (Apache-2.0.txt); prawa autorskie poniżej"
cat /usr/share/doc/libssl3/copyright >>"$out/OpenSSL.txt"

echo "licences/ written: $(ls "$out" | tr '\n' ' ')"

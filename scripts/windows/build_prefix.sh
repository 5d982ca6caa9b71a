#!/usr/bin/env bash
# Builds the 64-bit Windows (MinGW-w64) dependency prefix from Debian 12 source
# packages, so that the cross-build does not depend on a ready-made archive.
#
# Usage: bash scripts/windows/build_prefix.sh DEST
#
# DEST becomes the prefix root (bin/, lib/, include/, plugins/, ...). Downloads,
# sources and build trees go to DEST.work, or to $ZELVOR_PREFIX_WORK, and are kept
# so that a second run only reinstalls. DEST/.zelvor-prefix-complete is written
# last; a DEST without it is unfinished.
#
# Environment:
#   ZELVOR_PREFIX_WORK     work folder (default: DEST.work)
#   ZELVOR_ZXING_TARBALL   zxing-cpp 1.4.0 tarball (default: shared/windows/sources/
#                          beside the repository; downloaded from its public tag if absent)
#   JOBS                   parallel jobs (default: nproc)
#   QT_DEB_VERSION, ZLIB_DEB_VERSION, LIBDEFLATE_DEB_VERSION, GOOGLETEST_DEB_VERSION,
#   NLOHMANN_JSON_DEB_VERSION, OPENSSL_DEB_VERSION, POSTGRESQL_DEB_VERSION, SQLITE_DEB_VERSION
#                          Debian source versions, should the pinned ones leave the archive
set -euo pipefail

# Debian 12 source package versions the prefix is made from.
QT_DEB_VERSION=${QT_DEB_VERSION:-6.4.2+dfsg-10}
ZLIB_DEB_VERSION=${ZLIB_DEB_VERSION:-1:1.2.13.dfsg-1}
LIBDEFLATE_DEB_VERSION=${LIBDEFLATE_DEB_VERSION:-1.14-1}
GOOGLETEST_DEB_VERSION=${GOOGLETEST_DEB_VERSION:-1.12.1-0.2}
NLOHMANN_JSON_DEB_VERSION=${NLOHMANN_JSON_DEB_VERSION:-3.11.2-2}
# The SSCC register's database clients: Qt Sql's QSQLITE on SQLite, QPSQL on libpq with OpenSSL.
OPENSSL_DEB_VERSION=${OPENSSL_DEB_VERSION:-3.0.22-1~deb12u2}
POSTGRESQL_DEB_VERSION=${POSTGRESQL_DEB_VERSION:-15.20-0+deb12u1}
SQLITE_DEB_VERSION=${SQLITE_DEB_VERSION:-3.40.1-2+deb12u2}

ZXING_VERSION=1.4.0
ZXING_SHA256=1be430afbac7acc337c019d8dec0d903beb7c4964c568be0de52d96e191dc322
ZXING_URL=https://github.com/zxing-cpp/zxing-cpp/archive/refs/tags/v${ZXING_VERSION}.tar.gz

TARGET=x86_64-w64-mingw32
HOST_QT_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SCRIPT_PATH="$SCRIPT_DIR/$(basename "${BASH_SOURCE[0]}")"
REPO_DIR=$(cd "$SCRIPT_DIR/../.." && pwd)
ZXING_TARBALL=${ZELVOR_ZXING_TARBALL:-$REPO_DIR/../shared/windows/sources/zxing-cpp-$ZXING_VERSION.tar.gz}
JOBS=${JOBS:-$(nproc)}

COMPLETE_MARKER=.zelvor-prefix-complete
PARTIAL_MARKER=.zelvor-prefix-partial

log() { printf '[prefix %(%H:%M:%S)T] %s\n' -1 "$*"; }
die() { printf 'build_prefix.sh: error: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Runs a step with its output in a log file, so that progress stays short and a
# failure still shows what went wrong.
run_logged() {
    local name=$1; shift
    local logfile="$WORK/logs/$name.log"
    if ! "$@" >>"$logfile" 2>&1; then
        tail -n 40 "$logfile" >&2
        die "$name failed; full log: $logfile"
    fi
}

# ---------------------------------------------------------------------------
# Host packages and Debian sources

APT_UPDATED=
apt_update_once() {
    [ -n "$APT_UPDATED" ] && return 0
    log "apt-get update"
    as_root apt-get update -qq
    APT_UPDATED=1
}

is_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

ensure_packages() {
    local missing=() p
    for p in "$@"; do is_installed "$p" || missing+=("$p"); done
    [ ${#missing[@]} -eq 0 ] && return 0
    apt_update_once
    log "installing ${missing[*]}"
    run_logged apt-install as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

ensure_host_tools() {
    # debian-keyring lets dpkg-source check the maintainers' signatures on the
    # .dsc files, on top of apt's own check against the signed archive index.
    ensure_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
        binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
        qt6-base-dev qt6-base-dev-tools \
        cmake ninja-build make perl dpkg-dev xz-utils bzip2 debian-keyring tcl pkg-config
    # moc, rcc and uic of the host Qt must be of the same version as the target Qt.
    local host_qt
    host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    [ "${host_qt%%+*}" = "${QT_DEB_VERSION%%+*}" ] ||
        die "host qt6-base-dev is $host_qt, but Qt ${QT_DEB_VERSION%%+*} is being built"
}

# apt only fetches sources through deb-src entries; the machine's entries are
# binary-only, so one is added beside them with the same archives.
ensure_deb_src_entry() {
    local dir=/etc/apt/sources.list.d
    [ -e "$dir/zelvor-debian-src.sources" ] || [ -e "$dir/zelvor-debian-src.list" ] && return 0
    if [ -f "$dir/debian.sources" ]; then
        grep -q '^Types:.*deb-src' "$dir/debian.sources" && return 0
        log "adding a deb-src entry beside $dir/debian.sources"
        sed 's/^Types: *deb *$/Types: deb-src/' "$dir/debian.sources" |
            as_root tee "$dir/zelvor-debian-src.sources" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        grep -q '^deb-src ' /etc/apt/sources.list && return 0
        log "adding deb-src entries beside /etc/apt/sources.list"
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list |
            as_root tee "$dir/zelvor-debian-src.list" >/dev/null
    else
        die "no Debian apt source found to add a deb-src entry beside"
    fi
    APT_UPDATED=
}

# Prints the .dsc file name apt uses for a source package version.
dsc_name() {
    local pkg=$1 version=$2
    echo "${pkg}_${version#*:}.dsc"
}

# True when a downloaded .dsc lists its files and all of them are present with
# the listed SHA-256, so that a kept download is reused without the network.
dsc_files_ok() {
    local dsc=$1 sums
    [ -f "$dsc" ] || return 1
    sums=$(awk '/^Checksums-Sha256:/ { on = 1; next } on && /^ / { print $1 "  " $3; next } { on = 0 }' "$dsc")
    [ -n "$sums" ] && (cd "$(dirname "$dsc")" && sha256sum --check --status <<<"$sums" 2>/dev/null)
}

# Downloads a pinned source package; apt checks every file against the
# signed archive index and refuses anything that does not match.
fetch_debian_source() {
    local pkg=$1 version=$2
    dsc_files_ok "$WORK/dl/$(dsc_name "$pkg" "$version")" && return 0
    ensure_deb_src_entry
    apt_update_once
    log "downloading Debian source $pkg $version"
    (cd "$WORK/dl" && run_logged "download-$pkg" apt-get source --download-only "$pkg=$version")
    dsc_files_ok "$WORK/dl/$(dsc_name "$pkg" "$version")" ||
        die "apt did not deliver all of $(dsc_name "$pkg" "$version")"
}

# Unpacks a source package with its Debian patches into $WORK/src/NAME; the
# maintainer's signature and the tarballs' checksums are checked on the way.
unpack_debian_source() {
    local pkg=$1 version=$2 name=$3
    local dir="$WORK/src/$name"
    [ "$(cat "$dir/.zelvor-unpacked" 2>/dev/null)" = "$version" ] && return 0
    rm -rf "$dir"
    log "unpacking $pkg $version"
    run_logged "unpack-$pkg" dpkg-source --require-valid-signature -x \
        "$WORK/dl/$(dsc_name "$pkg" "$version")" "$dir"
    echo "$version" >"$dir/.zelvor-unpacked"
}

fetch_zxing_tarball() {
    local dest="$WORK/dl/zxing-cpp-$ZXING_VERSION.tar.gz"
    if [ ! -f "$dest" ]; then
        if [ -f "$ZXING_TARBALL" ]; then
            cp "$ZXING_TARBALL" "$dest.part"
        else
            ensure_packages curl ca-certificates
            log "downloading zxing-cpp $ZXING_VERSION from its public tag"
            curl -fsSL -o "$dest.part" "$ZXING_URL"
        fi
        mv "$dest.part" "$dest"
    fi
    local sum
    sum=$(sha256sum "$dest" | cut -d' ' -f1)
    if [ "$sum" != "$ZXING_SHA256" ]; then
        rm -f "$dest"
        die "zxing-cpp tarball has SHA-256 $sum, expected $ZXING_SHA256; refusing to build it"
    fi
}

fetch_sources() {
    fetch_debian_source qt6-base "$QT_DEB_VERSION"
    fetch_debian_source zlib "$ZLIB_DEB_VERSION"
    fetch_debian_source libdeflate "$LIBDEFLATE_DEB_VERSION"
    fetch_debian_source googletest "$GOOGLETEST_DEB_VERSION"
    fetch_debian_source nlohmann-json3 "$NLOHMANN_JSON_DEB_VERSION"
    fetch_debian_source openssl "$OPENSSL_DEB_VERSION"
    fetch_debian_source postgresql-15 "$POSTGRESQL_DEB_VERSION"
    fetch_debian_source sqlite3 "$SQLITE_DEB_VERSION"
    fetch_zxing_tarball
}

# ---------------------------------------------------------------------------
# Building

# Replaces FILE by standard input only when it differs, so that an unchanged
# file does not make its build step run again.
write_if_changed() {
    local file=$1
    cat >"$file.new"
    if cmp -s "$file.new" "$file"; then rm -f "$file.new"; else mv "$file.new" "$file"; fi
}

write_toolchain() {
    write_if_changed "$WORK/toolchain.cmake" <<EOF
# Written by build_prefix.sh: MinGW-w64 (posix threads) looking only into the prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $TARGET-gcc-posix)
set(CMAKE_CXX_COMPILER $TARGET-g++-posix)
set(CMAKE_RC_COMPILER $TARGET-windres)
set(CMAKE_FIND_ROOT_PATH "$DEST" /usr/$TARGET)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Binaries name their sources under /build, not under this machine's work folder.
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=$WORK/src=/build")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=$WORK/src=/build")
EOF
}

# Configures, builds and installs one CMake project. The build tree is kept;
# it is started afresh only when the configure arguments change.
cmake_project() {
    local name=$1 src=$2; shift 2
    local build="$WORK/build/$name"
    local args=(-S "$src" -B "$build" -G Ninja
        -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake"
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$DEST" "$@")
    local fingerprint
    fingerprint=$({ printf '%s\n' "${args[@]}"; cat "$WORK/toolchain.cmake"; } |
        sha256sum | cut -d' ' -f1)
    if [ "$(cat "$build/.zelvor-args" 2>/dev/null)" != "$fingerprint" ]; then
        rm -rf "$build"
        log "$name: configuring"
        run_logged "$name" cmake "${args[@]}"
        echo "$fingerprint" >"$build/.zelvor-args"
    fi
    log "$name: building"
    run_logged "$name" cmake --build "$build" --parallel "$JOBS"
    log "$name: installing"
    run_logged "$name" cmake --install "$build"
}

build_zlib() {
    unpack_debian_source zlib "$ZLIB_DEB_VERSION" zlib
    local src="$WORK/src/zlib"
    # Debian's tarball drops win32/, but zlib's CMake compiles win32/zlib1.rc
    # for MinGW; a small version resource takes its place.
    mkdir -p "$src/win32"
    write_if_changed "$src/win32/zlib1.rc" <<'EOF'
#include <winver.h>
#include "../zlib.h"

VS_VERSION_INFO VERSIONINFO
  FILEVERSION ZLIB_VER_MAJOR,ZLIB_VER_MINOR,ZLIB_VER_REVISION,0
  PRODUCTVERSION ZLIB_VER_MAJOR,ZLIB_VER_MINOR,ZLIB_VER_REVISION,0
  FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
  FILEFLAGS 0
  FILEOS VOS__WINDOWS32
  FILETYPE VFT_DLL
  FILESUBTYPE 0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "FileVersion", ZLIB_VERSION "\0"
      VALUE "InternalName", "zlib1.dll\0"
      VALUE "ProductName", "zlib\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
EOF
    cmake_project zlib "$src"
}

# libdeflate 1.14 has only a Makefile, whose install rule suits Unix; the
# Windows import library, DLL and .pc file are put in place by hand.
build_libdeflate() {
    unpack_debian_source libdeflate "$LIBDEFLATE_DEB_VERSION" libdeflate
    local src="$WORK/src/libdeflate"
    log "libdeflate: building"
    # AR is named because the Makefile cannot derive it from a "-posix" compiler name.
    run_logged libdeflate make -C "$src" -j "$JOBS" \
        CC="$TARGET-gcc-posix" AR="$TARGET-ar" CFLAGS="-ffile-prefix-map=$WORK/src=/build" \
        libdeflatestatic.lib libdeflate.dll
    log "libdeflate: installing"
    install -d "$DEST/bin" "$DEST/lib/pkgconfig" "$DEST/include"
    install -m755 "$src/libdeflate.dll" "$DEST/bin/libdeflate.dll"
    install -m644 "$src/libdeflate.lib" "$DEST/lib/libdeflate.dll.a"
    install -m644 "$src/libdeflatestatic.lib" "$DEST/lib/libdeflate.a"
    install -m644 "$src/libdeflate.h" "$DEST/include/libdeflate.h"
    local version
    version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$src/libdeflate.h")
    # shellcheck disable=SC2016 # the ${...} are pkg-config's own variables
    sed -e 's|@PREFIX@|${pcfiledir}/../..|' -e 's|@LIBDIR@|${prefix}/lib|' \
        -e 's|@INCDIR@|${prefix}/include|' -e "s|@VERSION@|$version|" \
        "$src/libdeflate.pc.in" >"$DEST/lib/pkgconfig/libdeflate.pc"
}

build_nlohmann_json() {
    unpack_debian_source nlohmann-json3 "$NLOHMANN_JSON_DEB_VERSION" nlohmann-json
    cmake_project nlohmann-json "$WORK/src/nlohmann-json" \
        -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# Static libraries, as the tests link them into each test program.
build_googletest() {
    unpack_debian_source googletest "$GOOGLETEST_DEB_VERSION" googletest
    cmake_project googletest "$WORK/src/googletest" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
}

build_zxing() {
    local src="$WORK/src/zxing-cpp"
    if [ ! -f "$src/.zelvor-unpacked" ]; then
        rm -rf "$src" && mkdir -p "$src"
        log "unpacking zxing-cpp $ZXING_VERSION"
        tar -xzf "$WORK/dl/zxing-cpp-$ZXING_VERSION.tar.gz" -C "$src" --strip-components=1
        touch "$src/.zelvor-unpacked"
    fi
    cmake_project zxing-cpp "$src" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_READERS=ON -DBUILD_WRITERS=ON \
        -DBUILD_EXAMPLES=OFF -DBUILD_BLACKBOX_TESTS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYTHON_MODULE=OFF
}

# OpenSSL 3.0 as the DLLs libcrypto-3-x64.dll and libssl-3-x64.dll only (no
# static libraries, manuals or tests), for libpq's TLS.
build_openssl() {
    unpack_debian_source openssl "$OPENSSL_DEB_VERSION" openssl
    local build="$WORK/build/openssl"
    rm -rf "$build" && mkdir -p "$build"
    log "openssl: configuring"
    (cd "$build" && run_logged openssl perl "$WORK/src/openssl/Configure" mingw64 shared no-tests \
        --cross-compile-prefix="$TARGET-" CC=gcc-posix \
        --prefix="$DEST" --libdir=lib --openssldir="$DEST/ssl" "-ffile-prefix-map=$WORK/src=/build")
    log "openssl: building"
    run_logged openssl make -C "$build" -j "$JOBS" build_sw
    log "openssl: installing"
    run_logged openssl make -C "$build" install_sw
    rm -f "$DEST/lib/libcrypto.a" "$DEST/lib/libssl.a"
}

# SQLite: the amalgamation made from Debian's patched sources by the host's
# tools, compiled for Windows as sqlite3.dll with the options Qt's QSQLITE
# driver needs (column metadata) and Debian's own.
SQLITE_DEFINES=(
    -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4
    -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_MATH_FUNCTIONS
    -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_SECURE_DELETE -DSQLITE_SOUNDEX
    -DSQLITE_USE_URI=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_MAX_VARIABLE_NUMBER=250000
)
build_sqlite() {
    unpack_debian_source sqlite3 "$SQLITE_DEB_VERSION" sqlite3
    local host="$WORK/build/sqlite3-host" build="$WORK/build/sqlite3"
    rm -rf "$host" "$build" && mkdir -p "$host" "$build"
    log "sqlite: making the amalgamation"
    (cd "$host" && run_logged sqlite "$WORK/src/sqlite3/configure" --disable-tcl &&
        run_logged sqlite make -j "$JOBS" sqlite3.c sqlite3.h)
    cp "$host/sqlite3.c" "$host/sqlite3.h" "$WORK/src/sqlite3/src/sqlite3ext.h" "$build/"
    log "sqlite: building sqlite3.dll"
    (cd "$build" &&
        run_logged sqlite "$TARGET-gcc-posix" -O2 -DNDEBUG "-ffile-prefix-map=$WORK/src=/build" \
            "${SQLITE_DEFINES[@]}" '-DSQLITE_API=__declspec(dllexport)' -c sqlite3.c -o sqlite3.o &&
        run_logged sqlite "$TARGET-gcc-posix" -shared -o sqlite3.dll sqlite3.o -Wl,--out-implib,libsqlite3.dll.a)
    install -d "$DEST/bin" "$DEST/lib/pkgconfig" "$DEST/include"
    install -m755 "$build/sqlite3.dll" "$DEST/bin/"
    install -m644 "$build/libsqlite3.dll.a" "$DEST/lib/"
    install -m644 "$build/sqlite3.h" "$build/sqlite3ext.h" "$DEST/include/"
    local version
    version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$build/sqlite3.h")
    # shellcheck disable=SC2016 # the ${...} are pkg-config's own variables
    sed -e 's|@prefix@|${pcfiledir}/../..|' -e 's|@exec_prefix@|${prefix}|' \
        -e 's|@libdir@|${prefix}/lib|' -e 's|@includedir@|${prefix}/include|' \
        -e "s|@PACKAGE_VERSION@|$version|" -e 's|@LIBS@||' \
        "$WORK/src/sqlite3/sqlite3.pc.in" >"$DEST/lib/pkgconfig/sqlite3.pc"
}

# libpq of PostgreSQL 15 with OpenSSL: the whole tree configured for Windows,
# only src/interfaces/libpq built; its DLL, import library (under the name
# MinGW gives import libraries), public headers and pg_config.h, which Qt's
# QPSQL driver includes.
build_libpq() {
    unpack_debian_source postgresql-15 "$POSTGRESQL_DEB_VERSION" postgresql-15
    local build="$WORK/build/postgresql" stage="$WORK/build/libpq.install"
    rm -rf "$build" "$stage" && mkdir -p "$build"
    log "libpq: configuring"
    (cd "$build" && run_logged libpq "$WORK/src/postgresql-15/configure" --host="$TARGET" --prefix="$DEST" \
        --with-ssl=openssl --without-readline --without-zlib --without-icu \
        CC="$TARGET-gcc-posix" CFLAGS="-O2 -ffile-prefix-map=$WORK/src=/build" \
        CPPFLAGS="-I$DEST/include" LDFLAGS="-L$DEST/lib")
    log "libpq: building"
    run_logged libpq make -C "$build/src/interfaces/libpq" -j "$JOBS"
    log "libpq: installing"
    run_logged libpq make -C "$build/src/interfaces/libpq" install DESTDIR="$stage"
    local from="$stage$DEST"
    install -d "$DEST/bin" "$DEST/lib/pkgconfig" "$DEST/include"
    install -m755 "$from/bin/libpq.dll" "$DEST/bin/"
    install -m644 "$from/lib/libpq.a" "$DEST/lib/libpq.dll.a"
    install -m644 "$from/include/libpq-fe.h" "$from/include/libpq-events.h" \
        "$WORK/src/postgresql-15/src/include/postgres_ext.h" \
        "$build/src/include/pg_config_ext.h" "$build/src/include/pg_config.h" "$DEST/include/"
    # The static helper libraries it names are inside libpq.dll: only the system libraries stay.
    sed -e 's|^Libs.private:.*|Libs.private: -lshell32 -lws2_32 -lsecur32|' \
        "$from/lib/pkgconfig/libpq.pc" >"$DEST/lib/pkgconfig/libpq.pc"
}

# Only the modules and plugins the programs and tests use; third-party code
# comes from Qt's own copies so that the prefix needs nothing else at run time.
# Tablet events stay off because Debian's tarball lacks the wintab headers. The
# install folders are spelled out so that the CMake files name them without "./".
build_qt() {
    unpack_debian_source qt6-base "$QT_DEB_VERSION" qtbase
    cmake_project qtbase "$WORK/src/qtbase" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_QT_CMAKE_DIR" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
        -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_psql=ON \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_oci=OFF \
        -DFEATURE_sql_ibase=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tuiotouch=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_pcre2=OFF \
        -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_ico=ON \
        -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
        -DINSTALL_PLUGINSDIR=plugins -DINSTALL_LIBEXECDIR=bin -DINSTALL_QMLDIR=qml \
        -DINSTALL_DOCDIR=doc -DINSTALL_TRANSLATIONSDIR=translations \
        -DINSTALL_DESCRIPTIONSDIR=modules
    # Qt writes its install prefix into the file that other Qt modules start
    # from; naming it relative to the file keeps the prefix movable.
    perl -pi -e 'BEGIN { $dest = shift } s/"\Q$dest\E"/"\${CMAKE_CURRENT_LIST_DIR}\/..\/..\/.."/' \
        "$DEST" "$DEST/lib/cmake/Qt6BuildInternals/QtBuildInternalsExtra.cmake"
}

# Points every .pc file at its own location, so that the prefix can be moved.
relocate_pkgconfig_files() {
    local pc
    for pc in "$DEST"/lib/pkgconfig/*.pc "$DEST"/share/pkgconfig/*.pc; do
        [ -f "$pc" ] || continue
        perl -0pi -e '
            BEGIN { $dest = shift }
            s/\Q$dest\E(?=\/|\s|$)/\${prefix}/g;
            s/^prefix=.*$/prefix=\${pcfiledir}\/..\/../m or $_ = "prefix=\${pcfiledir}/../..\n$_";
        ' "$DEST" "$pc"
    done
}

# Checks the pieces a cross-build of the programs needs before the prefix is
# declared complete.
check_prefix() {
    local f missing=()
    for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Network.dll \
             bin/Qt6PrintSupport.dll bin/Qt6Concurrent.dll bin/Qt6Test.dll \
             bin/libzlib.dll bin/libdeflate.dll bin/libZXing.dll \
             plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
             plugins/platforms/qminimal.dll plugins/imageformats/qico.dll \
             plugins/imageformats/qgif.dll plugins/imageformats/qjpeg.dll \
             plugins/styles/qwindowsvistastyle.dll \
             bin/Qt6Sql.dll plugins/sqldrivers/qsqlite.dll plugins/sqldrivers/qsqlpsql.dll \
             bin/sqlite3.dll bin/libpq.dll bin/libssl-3-x64.dll bin/libcrypto-3-x64.dll \
             lib/pkgconfig/libpq.pc lib/pkgconfig/sqlite3.pc \
             lib/cmake/Qt6/Qt6Config.cmake lib/cmake/ZXing/ZXingConfig.cmake \
             lib/cmake/GTest/GTestConfig.cmake share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake \
             lib/libzlib.dll.a lib/libdeflate.dll.a lib/libgtest.a lib/libgmock.a \
             lib/pkgconfig/libdeflate.pc share/pkgconfig/zlib.pc; do
        [ -e "$DEST/$f" ] || missing+=("$f")
    done
    [ ${#missing[@]} -eq 0 ] || die "prefix lacks: ${missing[*]}"
    if grep -l -F "$DEST" "$DEST"/lib/pkgconfig/*.pc "$DEST"/share/pkgconfig/*.pc; then
        die "the .pc files above still name $DEST"
    fi
}

# ---------------------------------------------------------------------------

# DEST is cleared before installing, so it has to be a folder this script made.
check_dest_is_ours() {
    case "$DEST" in /|/usr|/usr/*|/etc|/etc/*|"$HOME") die "refusing DEST $DEST" ;; esac
    case "$WORK/" in "$DEST"/*) die "the work folder must lie outside $DEST" ;; esac
    if [ -e "$DEST" ] && [ ! -d "$DEST" ]; then
        die "$DEST exists and is not a folder"
    fi
    if [ -d "$DEST" ] && [ -n "$(ls -A "$DEST")" ] &&
       [ ! -e "$DEST/$COMPLETE_MARKER" ] && [ ! -e "$DEST/$PARTIAL_MARKER" ]; then
        die "$DEST is not empty and was not made by this script; choose another folder"
    fi
}

# Starts DEST afresh: the builds in the work folder are kept, so this costs
# only the installs, and no file of an earlier recipe stays behind.
prepare_dest() {
    rm -rf "$DEST"
    mkdir -p "$DEST"
    touch "$DEST/$PARTIAL_MARKER"
}

main() {
    [ $# -eq 1 ] || die "usage: bash scripts/windows/build_prefix.sh DEST"
    DEST=$(realpath -m "$1")
    WORK=$(realpath -m "${ZELVOR_PREFIX_WORK:-$DEST.work}")
    check_dest_is_ours

    # A complete prefix made by this same script and versions is left as it is.
    local recipe
    recipe=$({ cat "$SCRIPT_PATH"; echo "$QT_DEB_VERSION $ZLIB_DEB_VERSION $LIBDEFLATE_DEB_VERSION" \
        "$GOOGLETEST_DEB_VERSION $NLOHMANN_JSON_DEB_VERSION $OPENSSL_DEB_VERSION $POSTGRESQL_DEB_VERSION" \
        "$SQLITE_DEB_VERSION"; } | sha256sum | cut -d' ' -f1)
    if [ "$(cat "$DEST/$COMPLETE_MARKER" 2>/dev/null)" = "$recipe" ]; then
        log "$DEST is complete already"
        return 0
    fi

    mkdir -p "$WORK/dl" "$WORK/src" "$WORK/build" "$WORK/logs"
    exec 9>"$WORK/.lock"
    flock -n 9 || die "another run is using $WORK"
    rm -f "$WORK"/logs/*.log

    local start=$SECONDS
    log "prefix $DEST, work folder $WORK, $JOBS jobs"
    ensure_host_tools
    fetch_sources
    prepare_dest
    write_toolchain

    build_zlib
    build_libdeflate
    build_nlohmann_json
    build_googletest
    build_zxing
    build_openssl
    build_sqlite
    build_libpq
    build_qt

    relocate_pkgconfig_files
    check_prefix
    rm -f "$DEST/$PARTIAL_MARKER"
    echo "$recipe" >"$DEST/$COMPLETE_MARKER"
    log "done in $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s: $DEST ($(du -sh "$DEST" | cut -f1))"
}

# On one line, so that bash has read all it runs even if this file is edited meanwhile.
main "$@"; exit $?

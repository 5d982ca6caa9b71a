#!/usr/bin/env bash
# Prints the path of the Windows dependency prefix, making it first when needed:
#   ZELVOR_WINDOWS_PREFIX, when set, names a ready prefix;
#   else the ready archive mingw-w64-prefix.tar.xz (from shared/windows/ beside
#   the repository, or ZELVOR_WINDOWS_PREFIX_ARCHIVE) is unpacked into the cache;
#   else build_prefix.sh builds the same prefix from Debian's source packages.
# The cache is ZELVOR_WINDOWS_CACHE, by default ~/.cache/zelvor-gs1/windows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [ -n "${ZELVOR_WINDOWS_PREFIX:-}" ]; then
  [ -d "$ZELVOR_WINDOWS_PREFIX/lib/cmake/Qt6" ] || { echo "ZELVOR_WINDOWS_PREFIX is no dependency prefix: $ZELVOR_WINDOWS_PREFIX" >&2; exit 1; }
  echo "$ZELVOR_WINDOWS_PREFIX"
  exit 0
fi

cache=${ZELVOR_WINDOWS_CACHE:-$HOME/.cache/zelvor-gs1/windows}
mkdir -p "$cache"

archive=${ZELVOR_WINDOWS_PREFIX_ARCHIVE:-}
if [ -z "$archive" ]; then
  for candidate in "$repo/../shared/windows/mingw-w64-prefix.tar.xz" /work/shared/windows/mingw-w64-prefix.tar.xz; do
    if [ -f "$candidate" ]; then archive=$candidate; break; fi
  done
fi

if [ -n "$archive" ]; then
  prefix="$cache/unpacked/mingw-w64-prefix"
  stamp="$cache/unpacked/archive.sha256"
  sum=$(sha256sum "$archive" | cut -d' ' -f1)
  if [ ! -f "$prefix/.zelvor-prefix-complete" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$sum" ]; then
    echo "Rozpakowuję prefiks zależności Windows: $archive" >&2
    rm -rf "$cache/unpacked"
    mkdir -p "$cache/unpacked"
    tar -xJf "$archive" -C "$cache/unpacked"
    echo "$sum" >"$stamp"
    touch "$prefix/.zelvor-prefix-complete"
  fi
  echo "$prefix"
  exit 0
fi

prefix="$cache/built/mingw-w64-prefix"
if [ ! -f "$prefix/.zelvor-prefix-complete" ]; then
  echo "Brak gotowego prefiksu: buduję go ze źródeł Debiana (to potrwa)." >&2
  mkdir -p "$cache/built"
  bash "$here/build_prefix.sh" "$prefix" >&2
fi
echo "$prefix"

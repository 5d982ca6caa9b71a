#!/usr/bin/env bash
# Makes the MSI package of a staged Windows folder (scripts/windows/stage.sh)
# with Debian's wixl: assets/windows/zelvor-gs1.wxs and one component per file
# of the folder.
# Usage: msi.sh FOLDER VERSION OUT.msi   (VERSION as 1.0.0; the test run makes a lower one)
set -euo pipefail
folder=$(cd "$1" && pwd)
version=$2
out=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
bash "$repo/scripts/install_packages.sh" wixl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$folder" && find "$PWD" -type f | LC_ALL=C sort) |
  wixl-heat --directory-ref INSTALLDIR --component-group CG.files --var var.SourceDir -p "$folder/" --win64 \
  >"$work/files.wxs"
out=$(realpath -m "$out")
rm -f "$out"
# wixl takes the files' sources relative to where it runs.
(cd "$folder" && wixl --arch x64 -D SourceDir=. -D Version="$version" -D Win64=yes \
  -o "$out" "$repo/assets/windows/zelvor-gs1.wxs" "$work/files.wxs")

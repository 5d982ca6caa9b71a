#!/usr/bin/env bash
# Builds the Debian package twice from scratch, in two build folders of
# different names, with scripts/package.sh, and checks that the two .deb files
# are byte for byte the same. When they differ it says where: the package
# members, the file list (times, owners, order) and the files themselves.
# Takes two full Release builds (minutes), so it is no part of the test run.
# Usage: package_reproducible_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-package-repro
rm -rf "$out"
mkdir -p "$out"
for run in first second; do
  echo "== Budowa pakietu: $run"
  bash scripts/package.sh "$out/$run"
done
first=$(ls "$out"/first/zelvor-gs1_*.deb)
second=$(ls "$out"/second/zelvor-gs1_*.deb)
if cmp -s "$first" "$second"; then
  echo "Gotowe: oba pakiety są identyczne ($(sha256sum "$first" | cut -d' ' -f1))."
  exit 0
fi
echo "Pakiety się różnią: $first i $second"
for run in first second; do
  deb=$(ls "$out/$run"/zelvor-gs1_*.deb)
  ar tv "$deb" >"$out/$run.members"
  dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time >"$out/$run.files"
  dpkg-deb -R "$deb" "$out/$run.tree"
done
diff "$out/first.members" "$out/second.members" || true
diff "$out/first.files" "$out/second.files" || true
diff -r "$out/first.tree" "$out/second.tree" || true
exit 1

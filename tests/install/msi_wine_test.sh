#!/usr/bin/env bash
# The MSI package under Wine, as IT and users run it: installed quietly for the
# user (msiexec /i ... /qn), its programs start from where it put them, the
# Start menu entry and the uninstaller entry (name, version, publisher, icon)
# are there; it replaces a lower version built for the test and refuses to be
# replaced by it; "msiexec /x" leaves nothing of it but the user's data
# directory; ALLUSERS=1 installs for every user.
# Usage: msi_wine_test.sh MSI FOLDER OUT_DIR   (FOLDER: the staged folder the MSI was made of)
set -euo pipefail
msi=$(realpath "$1")
folder=$(realpath "$2")
out=$3
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
[ -f "$msi" ] || { echo "no MSI at $1 (scripts/windows/build.sh makes it)"; exit 1; }
version=$(bash "$repo/scripts/windows/version.sh")
rm -rf "$out"
mkdir -p "$out"
export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
unset WINEPATH QT_PLUGIN_PATH ZELVOR_GS1_DATA_DIR
bash "$repo/scripts/windows/wine_prefix.sh" "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
drive_c="$WINEPREFIX/drive_c"
cp "$msi" "$drive_c/new.msi"
bash "$repo/scripts/windows/msi.sh" "$folder" 0.9.0 "$drive_c/old.msi"

fail() { echo "$*"; exit 1; }
msiexec() { wine msiexec "$@" </dev/null >>"$out/msiexec.log" 2>&1; }
# The products Windows lists as installed, one "{code}|||name" a line.
products() { wine uninstaller --list 2>/dev/null | tr -d '\r' | grep 'Zelvor GS1' || true; }
# The installed programs' folder: where the package put zelvor-gs1.exe.
installed_folder() {
  find "$drive_c" -path "$drive_c/windows" -prune -o -name zelvor-gs1.exe -printf '%h\n' | head -1
}
# uninstall_value CODE NAME: a value of the product's uninstaller entry, machine or user.
uninstall_value() {
  local key
  for key in HKLM HKCU; do
    wine reg query "$key\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v "$2" 2>/dev/null |
      tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" && return 0
  done
  return 1
}
check_installed() {
  local expected=$1 listed code where
  listed=$(products)
  [ "$(echo "$listed" | grep -c .)" -eq 1 ] || fail "not exactly one Zelvor GS1 installed: $listed"
  code=${listed%%|*}
  [ "$(uninstall_value "$code" DisplayVersion)" = "$expected" ] || fail "the uninstaller entry shows no version $expected"
  [ "$(uninstall_value "$code" Publisher)" = "Zelvor Sp. z o.o." ] || fail "the uninstaller entry names no publisher"
  [ "$(uninstall_value "$code" DisplayName)" = "Zelvor GS1" ] || fail "the uninstaller entry has no name"
  cmp -s "$drive_c/windows/Installer/$code/zelvor.ico" "$folder/zelvor.ico" || fail "the uninstaller entry has no icon"
  where=$(installed_folder)
  [ -n "$where" ] || fail "zelvor-gs1.exe was not installed"
  (cd "$where" && diff -r -q . "$folder") >"$out/diff.log" 2>&1 || fail "the installed folder differs from the zip's: $(cat "$out/diff.log")"
}

# The package asks for no administrator: word count bit 8 ("elevated privileges
# not required") and the per-user choice of a package for both (Wine itself
# runs every installation as an administrator and cannot show the difference).
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ $(( words & 8 )) -eq 8 ] || fail "the package asks for elevated privileges (word count $words)"
properties=$(msiinfo export "$msi" Property | tr -d '\r')
echo "$properties" | grep -qx $'ALLUSERS\t2' && echo "$properties" | grep -qx $'MSIINSTALLPERUSER\t1' ||
  fail "the package does not install per user by default"

# Per user, without questions: first the lower version, then this one over it.
msiexec /i 'C:\old.msi' /qn || fail "installing the 0.9.0 package failed"
check_installed 0.9.0
msiexec /i 'C:\new.msi' /qn || fail "installing $version over 0.9.0 failed"
check_installed "$version"
where=$(installed_folder)
shortcut=$(find "$drive_c/users" -path '*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zelvor GS1.lnk' -print -quit)
[ -f "$shortcut" ] || fail "no Start menu entry for the user"
grep -qa 'zelvor-gs1.exe' "$shortcut" || fail "the Start menu entry does not start zelvor-gs1.exe"

# The installed programs start from there; the command line writes the data directory.
cli_version=$(cd "$where" && wine ./zelvor-gs1-cli.exe --version | tr -d '\r')
[ "$cli_version" = "zelvor-gs1-cli $version" ] || fail "the installed command line says: $cli_version"
window_version=$(cd "$where" && wine ./zelvor-gs1.exe --version | tr -d '\r')
[ "$window_version" = "zelvor-gs1 $version" ] || fail "the installed window program says: $window_version"
recipients=$(cd "$where" && wine ./zelvor-gs1-cli.exe recipients | tr -d '\r')
[ "$recipients" = $'Molkerei Kelvardin eG\nruvo' ] || fail "the installed command line lists: $recipients"
data=$(find "$drive_c/users" -path '*/AppData/Local/ZelvorGS1/data' -print -quit)
[ -f "$data/recipients.json" ] || fail "the installed program wrote no data directory"

# A lower version does not replace this one.
if msiexec /i 'C:\old.msi' /qn; then fail "the 0.9.0 package installed over $version"; fi
check_installed "$version"

# Uninstalling leaves the user's data and nothing else.
msiexec /x 'C:\new.msi' /qn || fail "uninstalling failed"
[ -z "$(products)" ] || fail "still listed after uninstalling: $(products)"
[ ! -e "$where" ] || fail "left behind: $(find "$where" | head -5)"
[ ! -e "$shortcut" ] || fail "the Start menu entry was left behind"
[ -f "$data/recipients.json" ] || fail "uninstalling removed the user's data directory"
for root in HKCU HKLM; do
  if wine reg query "$root\\Software\\Zelvor" >/dev/null 2>&1; then fail "the registry key $root\\Software\\Zelvor was left behind"; fi
done

# For every user of the machine (Wine keeps the Start menu entry in the user's
# own menu even then; Windows puts it in the common one).
msiexec /i 'C:\new.msi' ALLUSERS=1 /qn || fail "installing with ALLUSERS=1 failed"
check_installed "$version"
[ -n "$(find "$drive_c" -path '*/Start Menu/Programs/Zelvor GS1.lnk' -print -quit)" ] ||
  fail "no Start menu entry after ALLUSERS=1"
msiexec /x 'C:\new.msi' /qn || fail "uninstalling the machine-wide installation failed"
[ -z "$(products)" ] && [ -z "$(installed_folder)" ] || fail "the machine-wide installation was not removed"
echo "MSI installed, upgraded, refused a downgrade and was removed: $msi"

#!/usr/bin/env bash
# Installs the Debian package of scripts/package.sh into a fresh Debian 12 root
# (debootstrap, then apt-get install ./DEB in a chroot) and runs what it
# installed there: both programs' --version, the window's --help, two users'
# PDFs in turn, a label render with the installed logo, and the menu entry's
# command on Xvfb until its window shows. Needs root
# and Debian's mirror; takes minutes, so it is no part of the test run.
# Usage: package_install_check.sh [DEB]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "Potrzebne uprawnienia roota (debootstrap, chroot)."; exit 1; }
bash scripts/install_packages.sh debootstrap
deb=${1:-$(ls build-package/zelvor-gs1_*.deb 2>/dev/null | head -1)}
[ -f "$deb" ] || { echo "Brak pakietu: najpierw scripts/package.sh."; exit 1; }

# A clean minimal system, made once and copied for every run.
pristine=build-package/debian12-minbase
if [ ! -d "$pristine" ]; then
  rm -rf "$pristine.part"
  debootstrap --variant=minbase bookworm "$pristine.part" "${ZELVOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
  mv "$pristine.part" "$pristine"
fi
root=build-package/debian12-root
umount_all() {
  for mount in "$root/dev/pts" "$root/dev" "$root/proc"; do
    # A process of the chroot that is still ending holds its mounts a moment longer.
    for _ in $(seq 20); do
      if ! mountpoint -q "$mount" || umount "$mount" 2>/dev/null; then break; fi
      sleep 0.5
    done
    if mountpoint -q "$mount"; then umount --lazy "$mount"; fi
  done
}
umount_all 2>/dev/null || true
rm -rf "$root"
cp -a "$pristine" "$root"
trap umount_all EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./tmp/$(basename "$deb")"

echo "== Zainstalowane programy"
in_root zelvor-gs1-cli --version
in_root env -u DISPLAY QT_QPA_PLATFORM=xcb zelvor-gs1 --version
in_root env -u DISPLAY QT_QPA_PLATFORM=xcb zelvor-gs1 --help >/dev/null
# Two users print in turn without --output, root first: each gets a folder of its own under /tmp.
for uid in 0 65534 0; do
  in_root setpriv --reuid=$uid --regid=$uid --clear-groups env HOME=/tmp ZELVOR_GS1_DATA_DIR=/tmp/data-$uid \
    zelvor-gs1-cli pdf --recipient "Molkerei Kelvardin eG" --field pallets=1 >/dev/null
  [ "$(stat -c '%u %a' "$root/tmp/zelvor-gs1-$uid")" = "$uid 700" ] || { echo "no folder of user $uid's own"; exit 1; }
  [ -s "$root/tmp/zelvor-gs1-$uid/gs1_labels_print.pdf" ] || { echo "user $uid wrote no PDF"; exit 1; }
done
echo "two users printed in turn"
in_root zelvor-gs1-cli render --recipient "Molkerei Kelvardin eG" --output /tmp/label.png
[ "$(head -c 8 "$root/tmp/label.png" | od -A n -t x1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "render wrote no PNG"; exit 1; }
# The same label from the package's own build on this machine: equal when the installed logo was found.
build-package/cli/zelvor-gs1-cli --data-dir "$root/tmp/host-data" render --recipient "Molkerei Kelvardin eG" \
  --output "$root/tmp/host-label.png"
if cmp -s "$root/tmp/label.png" "$root/tmp/host-label.png"; then
  echo "the installed render equals the build's"
else
  echo "the installed render differs from the build's (the fonts of the two systems may differ)"
fi

echo "== Wpis menu na Xvfb"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/pl.zelvor.gs1.desktop")
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth xdotool
cat >"$root/tmp/menu_start.sh" <<SCRIPT
#!/bin/sh
# Starts the menu entry's command and waits for its window.
$exec_line >/tmp/window.log 2>&1 &
pid=\$!
window=\$(timeout 60 xdotool search --sync --name '^Zelvor_GS1 v' | head -1)
kill \$pid 2>/dev/null
wait \$pid 2>/dev/null
[ -n "\$window" ] || { echo "no window after: $exec_line"; cat /tmp/window.log; exit 1; }
echo "window \$window of: $exec_line"
SCRIPT
in_root xvfb-run -a sh /tmp/menu_start.sh
echo "Gotowe: $(basename "$deb") zainstalowany i uruchomiony w czystym Debianie 12 ($root)."

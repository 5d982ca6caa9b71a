#!/usr/bin/env bash
# Makes a Wine prefix of the run's own in DIR (once; a finished one is reused):
# no crash dialogs, so a crash ends its process and fails its test, and the
# print and preview fonts of the Linux machine in its Fonts folder.
# Usage: wine_prefix.sh DIR
set -euo pipefail
prefix=$(realpath -m "$1")
marker="$prefix/.zelvor-wine-ready"
[ -f "$marker" ] && exit 0

export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko installer at first start, no menu entries on the host.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$prefix"
mkdir -p "$prefix"
wineboot --init >/dev/null 2>&1
wineserver --wait

run_reg() { wine reg "$@" >/dev/null 2>&1; }
run_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f
run_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f
run_reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
run_reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f

fonts="$prefix/drive_c/windows/Fonts"
mkdir -p "$fonts"
files=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
       /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf)
for file in "${files[@]}"; do
  [ -f "$file" ] && cp "$file" "$fonts/"
done
# Wine rewrites the font list when it first sees the new files; then each gets
# its entry, as Windows' font installer writes it, where the window's FreeType
# font engine looks a family's file up.
wine cmd /c exit >/dev/null 2>&1
wineserver --wait
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  run_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
    /v "$(fc-scan --format '%{fullname[0]}' "$file") (TrueType)" /t REG_SZ /d "${file##*/}" /f
done
# Windows programs ask for Arial; Liberation Sans has its metrics, as on Linux.
run_reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f
wineserver --wait
touch "$marker"

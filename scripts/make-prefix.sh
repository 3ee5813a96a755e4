#!/usr/bin/env bash
# Creates a throwaway Wine prefix: make-prefix.sh DIR win64|win32 [VERSION]
# VERSION is what the prefix reports (winxp, win2k, vista, win7; default win7).
set -euo pipefail
mkdir -p "$(dirname "$1")"
dir=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
arch=$2
version=${3:-win7}
export WINEPREFIX=$dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -f "$dir/.ready" ] && [ "$(cat "$dir/.ready")" = "$arch $version fonts2" ]; then
  exit 0
fi
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
if [ "$arch" = win32 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
wineboot -i >/dev/null 2>&1 || true
winecfg -v "$version" >/dev/null 2>&1
# A crashing program must not leave a debugger waiting for a user that never comes.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 0 /f >/dev/null 2>&1
# Fonts for the dialogs in every language: Wine's own fonts in the Fonts folder, and links from
# the dialog fonts to the Noto fonts for Arabic, Hebrew, Thai and CJK text.
cp /usr/share/wine/fonts/*.ttf "$dir/drive_c/windows/Fonts/" 2>/dev/null || true
links='NotoSansArabic-Regular.ttf,Noto Sans Arabic\0NotoSansHebrew-Regular.ttf,Noto Sans Hebrew\0NotoSansThai-Regular.ttf,Noto Sans Thai\0NotoSansCJK-Regular.ttc,Noto Sans CJK JP'
for face in 'Tahoma' 'DejaVu Sans'; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" /t REG_MULTI_SZ /d "$links" /f >/dev/null 2>&1
done
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v Verdana /d 'DejaVu Sans' /f >/dev/null 2>&1
for script in 616e616b 696e6168; do
  wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v "$script" /d 'Noto Sans CJK JP' /f >/dev/null 2>&1
done
wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v 72626568 /d 'Noto Sans Hebrew' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v 69616874 /d 'Noto Sans Thai' /f >/dev/null 2>&1
# Unmanaged windows close at once; managed ones wait for a window manager that is not there.
# The 32-bit-only Wine here fails on unmanaged windows (BadWindow on unmap), so it keeps them managed.
if [ "$arch" = win64 ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
wineserver -w
echo "$arch $version fonts2" > "$dir/.ready"

#!/usr/bin/env bash
# Creates a throwaway Wine prefix: make-prefix.sh DIR win64|win32 [VERSION]
# VERSION is what the prefix reports (winxp, win2k, vista, win7; default win7).
#
# Under qemu a program of Wine's own start-up now and then crashes. Wine would then start its
# debugger, which waits for ever, and the prefix's server would never end: the debugger is
# disabled while the prefix is made, every step is bounded in time, and a step that fails or does
# not end is tried again.
set -euo pipefail
mkdir -p "$(dirname "$1")"
dir=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
arch=$2
version=${3:-win7}
export WINEPREFIX=$dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
if [ -f "$dir/.ready" ] && [ "$(cat "$dir/.ready")" = "$arch $version fonts2" ]; then
  # A test run cut off while it kept wineboot from starting (an empty override, written by the
  # tests alone) would leave Wine's start-up and restarts disabled in this prefix for good.
  # The registry file is edited with no server of this prefix running (one left over is ended).
  if grep -q '^"wineboot.exe"=""$' "$dir/user.reg"; then
    wineserver -k >/dev/null 2>&1 || true
    sed -i '/^"wineboot.exe"=""$/d' "$dir/user.reg"
  fi
  exit 0
fi
if [ "$arch" = win32 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi

# Waits for the prefix's server to end by itself; ends it when it does not within $1 seconds.
end_server() {
  timeout "$1" wineserver -w >/dev/null 2>&1 && return 0
  wineserver -k >/dev/null 2>&1 || true
  sleep 1
  return 1
}
# Runs a command up to three times, each run bounded.
step() {
  local attempt
  for attempt in 1 2 3; do
    timeout 300 "$@" >/dev/null 2>&1 && return 0
    echo "make-prefix: '$*' failed in $dir (attempt $attempt)" >&2
    end_server 30 || true
  done
  return 1
}

for attempt in 1 2 3; do
  rm -rf "$dir"
  mkdir -p "$(dirname "$dir")"
  timeout 600 wineboot -i >/dev/null 2>&1 || true
  if end_server 300 && [ -f "$dir/system.reg" ] && [ -d "$dir/drive_c/windows/system32" ]; then
    break
  fi
  echo "make-prefix: Wine's start-up in $dir did not end (attempt $attempt)" >&2
  [ "$attempt" = 3 ] && exit 1
done
step winecfg -v "$version"
# A crashing program must not leave a debugger waiting for a user that never comes.
step wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f
step wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 0 /f
# Fonts for the dialogs in every language: Wine's own fonts in the Fonts folder, and links from
# the dialog fonts to the Noto fonts for Arabic, Hebrew, Thai and CJK text.
cp /usr/share/wine/fonts/*.ttf "$dir/drive_c/windows/Fonts/" 2>/dev/null || true
links='NotoSansArabic-Regular.ttf,Noto Sans Arabic\0NotoSansHebrew-Regular.ttf,Noto Sans Hebrew\0NotoSansThai-Regular.ttf,Noto Sans Thai\0NotoSansCJK-Regular.ttc,Noto Sans CJK JP'
for face in 'Tahoma' 'DejaVu Sans'; do
  step wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" /t REG_MULTI_SZ /d "$links" /f
done
step wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v Verdana /d 'DejaVu Sans' /f
for script in 616e616b 696e6168; do
  step wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v "$script" /d 'Noto Sans CJK JP' /f
done
step wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v 72626568 /d 'Noto Sans Hebrew' /f
step wine reg add 'HKCU\Software\Wine\Uniscribe\Fallback' /v 69616874 /d 'Noto Sans Thai' /f
# Unmanaged windows close at once; managed ones wait for a window manager that is not there.
# The 32-bit-only Wine here fails on unmanaged windows (BadWindow on unmap), so it keeps them managed.
if [ "$arch" = win64 ]; then
  step wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
fi
end_server 300 || echo "make-prefix: the server of $dir was ended" >&2
echo "$arch $version fonts2" > "$dir/.ready"

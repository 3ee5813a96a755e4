#!/usr/bin/env bash
# Close latency of the progress dialog: how long CProgressDialog::CloseDialog takes with the bar
# at its worst positions (99 forwards, 1 backwards) and at a few others, and how long a show takes.
# Target: every close within 1.3 s.
#
#   bench/progress_close_latency.sh [runs per position] [configuration ...]
#
# Configurations (default: all of them), each a build in a Wine prefix as the tests run them:
#   win64          the 64-bit test build in the 64-bit prefix
#   wow64          the 32-bit build (the deliverable) in the 64-bit prefix, under WoW64
#   win32          the 32-bit build in the 32-bit prefix, whose windows stay managed
#   win64-managed  the 64-bit build in a 64-bit prefix whose windows stay managed like the 32-bit
#                  prefix's: beside win64 it shows what managed windows cost, with no window
#                  manager to answer Wine, whatever program they belong to
# Where 32-bit programs run through qemu-i386 (the tests skip the dialog's concurrency there), the
# 32-bit figures carry qemu's own cost and are marked so.
# Prints one block per configuration; exits with 1 when a close in a prefix whose windows are not
# managed missed the target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
configurations=("$@")
[ ${#configurations[@]} -gt 0 ] || configurations=(win64 wow64 win32 win64-managed)

build32=$root/build
build64=$root/build64
qemu=""
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] && ! grep -q disabled /proc/sys/fs/binfmt_misc/qemu-i386; then
  qemu=" (32-bit programs run through qemu-i386 on this host: qemu's cost included)"
fi

build_tree() {  # build_tree FOLDER TOOLCHAIN
  if [ ! -f "$1/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" >/dev/null
  fi
  cmake --build "$1" --target ui_close_latency Ombrisk Pictavo >/dev/null
}

if [ -z "${DISPLAY:-}" ]; then
  source "$root/scripts/xvfb.sh"
  start_xvfb
fi
prefixes=()
finish() {
  # The prefixes' Wine processes belong to this display: let them end before it goes.
  for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -w 2>/dev/null || true; done
  if declare -F stop_xvfb >/dev/null; then stop_xvfb; fi
}
trap finish EXIT

status=0
for configuration in "${configurations[@]}"; do
  case $configuration in
    win64) build=$build64 toolchain=mingw-x86_64 prefix=$build64/wine/win64 arch=win64 note="" ;;
    wow64) build=$build32 toolchain=mingw-i686 prefix=$build32/wine/win64 arch=win64 note="" ;;
    win32) build=$build32 toolchain=mingw-i686 prefix=$build32/wine/win32 arch=win32 note="$qemu" ;;
    win64-managed) build=$build64 toolchain=mingw-x86_64 prefix=$build64/wine/win64-managed arch=win64 note="" ;;
    *) echo "unknown configuration: $configuration" >&2; exit 2 ;;
  esac
  build_tree "$build" "$toolchain"
  bash "$root/scripts/make-prefix.sh" "$prefix" "$arch"
  prefixes+=("$prefix")
  managed=no
  if [ "$configuration" = win64-managed ]; then
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1
    managed=yes
  elif [ "$arch" = win32 ]; then
    managed=yes
  fi
  echo "== $configuration: $(basename "$build") in $(basename "$prefix"), managed windows: $managed$note"
  if ! (cd "$build/bin" && WINEPREFIX=$prefix WINEDEBUG=-all wine ui_close_latency.exe "$runs"); then
    [ "$managed" = yes ] || status=1
  fi
done
exit $status

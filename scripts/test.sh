#!/usr/bin/env bash
# Installs what is missing, builds, prepares the Wine prefixes and a virtual display, runs every test.
#
# Two builds of the same code are tested: the 32-bit one that ships (build/), in a 64-bit prefix
# (WoW64) and a 32-bit prefix, and a 64-bit one (build64/) in the 64-bit prefix. Where the host
# runs 32-bit programs through qemu-i386, concurrency is trusted to the 64-bit build only.
# Arguments are passed to ctest (for example -R registry).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SETUP_BUILD_DIR:-$root/build}
build64=${build}64
cd "$root"

bash scripts/install-deps.sh
if [ -e /proc/sys/fs/binfmt_misc/qemu-i386 ] && ! grep -q disabled /proc/sys/fs/binfmt_misc/qemu-i386; then
  export SETUP_TEST_QEMU=1
  echo "== host: 32-bit programs run through qemu-i386 (the 32-bit build's concurrency tests are left to the 64-bit build)"
else
  echo "== host: 32-bit programs run natively (every test runs in every prefix)"
fi
echo "== $(uname -srm), $(nproc) cores, $(wine --version 2>/dev/null || echo 'no wine')"

cmake -S . -B "$build" -G Ninja -DSETUP_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake -S . -B "$build64" -G Ninja -DSETUP_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build"
cmake --build "$build64"

# Throwaway prefixes inside the build trees, made in parallel.
pids=()
bash scripts/make-prefix.sh "$build/wine/win64" win64 & pids+=($!)
bash scripts/make-prefix.sh "$build/wine/win32" win32 & pids+=($!)
bash scripts/make-prefix.sh "$build64/wine/win64" win64 & pids+=($!)
for p in "${pids[@]}"; do wait "$p"; done

source scripts/xvfb.sh
start_xvfb
cleanup() {
  stop_xvfb
  for p in "$build"/wine/*/ "$build64"/wine/*/; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done
}
trap cleanup EXIT

status=0
# Wine now and then fails to start a test program at all (CreateProcess fails, and its fallback
# says "Application could not be started ... ShellExecuteEx failed: Internal error", before the
# program printed anything); a test executable that fails is run once more.
echo "== 64-bit test build"
ctest --test-dir "$build64" --output-on-failure -j2 --repeat until-pass:2 "$@" || status=1
echo "== 32-bit build (the deliverable)"
retry=()
if [ "${SETUP_TEST_QEMU:-}" = 1 ]; then
  # qemu-i386 now and then crashes a 32-bit Wine process for reasons of its own (a segfault or
  # "stack smashing detected" inside the emulator); a test executable that fails is run once more.
  retry=(--repeat until-pass:2)
fi
ctest --test-dir "$build" --output-on-failure -j2 "${retry[@]}" "$@" || status=1
exit $status

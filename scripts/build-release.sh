#!/usr/bin/env bash
# Builds the release configuration of the repository this script lies in: Setup.exe, Ombrisk.dll,
# Pictavo.dll and SetupCheck.exe in build-release/bin/, as they ship before sealing and signing.
# The same commit gives the same bytes in any folder (see README, Rebuilding a release): this is the
# build that scripts/build.sh makes and scripts/reproduce.sh makes twice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-release" -G Ninja -DSETUP_TESTS=OFF -DSETUP_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$root/build-release"

#!/usr/bin/env bash
# Builds the deliverables (Setup.exe, Ombrisk.dll, Pictavo.dll) and the suite authors' checker
# (SetupCheck.exe) into out/, then checks the demo suite of scripts/demo/ and installs it with them
# under Wine (scripts/demo/run.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DSETUP_TESTS=OFF -DSETUP_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build-release
mkdir -p out
cp build-release/bin/Setup.exe build-release/bin/Ombrisk.dll build-release/bin/Pictavo.dll \
  build-release/bin/SetupCheck.exe out/
bash bench/sizes.sh out

# The demo: Setup installs a small suite (four Windows Installer packages and a program, with a
# restart in the middle) in a fresh Wine prefix on a virtual display, its questions answered
# through their buttons; it prints the installed-programs entry, the log's last lines and where the
# pictures of the dialogs are.
bash scripts/demo/run.sh out build-release/demo out/demo-screenshots

#!/usr/bin/env bash
# What verifying a download costs: the time the download engine takes to have a 200 MB file
# verified (its SHA-256 compared) and held at its target, against the two things it overlaps,
# each measured alone in the same Wine prefix:
#   (a) a plain WinHTTP download of the same bytes into a file, no hashing (bench/fetchplain.cpp),
#   (b) one CryptoAPI SHA-256 pass over the file (bench/sha256pass.cpp),
#   (c) the engine: download::fetch through fetchfile.exe (a test support program of the build).
# All three are timed from inside their process (Wine's start of a process is not counted) and
# fetch over loopback from the tests' web server (tests/support/http_server.py, plain http). The
# engine hashes on a thread of its own while the bytes arrive, so (c) should stay near the larger
# of (a) and (b). Target: (c) / max(a, b) <= 1.10. Medians of the rounds are printed; in each round
# the three run one after the other, so that a drifting machine load reaches them alike.
#
#   bench/download_speed.sh [build folder]      (default build/)
#   BENCH_MB=200 BENCH_ROUNDS=7 (the defaults) set the file's size and the number of rounds.
#
# The build folder needs fetchfile.exe in bin/ (scripts/test.sh builds it; or
# `cmake --build build --target fetchfile`). The files it makes are deleted at the end.
# Exits with 1 when the target is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
mb=${BENCH_MB:-200}
rounds=${BENCH_ROUNDS:-7}
[ -f "$bin/fetchfile.exe" ] || { echo "missing $bin/fetchfile.exe (cmake --build $build --target fetchfile)" >&2; exit 2; }
# The yardsticks are built by the build's own compiler, for the same bitness.
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
[ -x "$cxx" ] || { echo "no C++ compiler found in $build/CMakeFiles" >&2; exit 2; }

work=$build/bench-download
rm -rf "$work"
mkdir -p "$work/served" "$work/state" "$work/tools" "$work/out"
server=""
prefix=$build/wine/bench
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  WINEPREFIX=$prefix timeout 60 wineserver -w 2>/dev/null || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

$cxx -O2 -s -static -municode -o "$work/tools/fetchplain.exe" "$root/bench/fetchplain.cpp" -lwinhttp
$cxx -O2 -s -static -municode -o "$work/tools/sha256pass.exe" "$root/bench/sha256pass.cpp"
head -c "$((mb * 1024 * 1024))" /dev/urandom > "$work/served/large.bin"
sha=$(sha256sum "$work/served/large.bin" | cut -d' ' -f1)
size=$(stat -c %s "$work/served/large.bin")

python3 "$root/tests/support/http_server.py" "$work/served" "$work/state" --lifetime 3600 \
  </dev/null >"$work/state/output.txt" 2>&1 &
server=$!
for _ in $(seq 1 100); do [ -f "$work/state/ports" ] && break; sleep 0.1; done
port=$(sed -n 's/^http=\([0-9]*\).*/\1/p' "$work/state/ports")
[ -n "$port" ] || { cat "$work/state/output.txt" >&2; exit 1; }
url="http://127.0.0.1:$port/large.bin"

bash "$root/scripts/make-prefix.sh" "$prefix" win64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
winpath() { printf 'Z:%s' "${1//\//\\}"; }
field() { tr -d '\r' | sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }

plain() {
  rm -f "$work/out/plain.bin"
  wine "$work/tools/fetchplain.exe" "$url" "$(winpath "$work/out/plain.bin")" | field ms
}
pass() {
  wine "$work/tools/sha256pass.exe" "$(winpath "$work/served/large.bin")" | field ms
}
engine() {
  rm -f "$work/out/engine.bin" "$work/out/engine.bin.partial"
  local line
  line=$(wine "$bin/fetchfile.exe" "$url" "$(winpath "$work/out/engine.bin")" "$sha" "$size" | tr -d '\r')
  case "$line" in
    status=Verified*) ;;
    *) echo "the engine did not verify the file: $line" >&2; exit 1 ;;
  esac
  printf '%s\n' "$line" | field ms
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { sort -g | head -n 1; }
echo "== $build, $mb MB over loopback (http), $rounds rounds, $(nproc) cores; the machine is shared: expect noise"
# The file into the page cache, Wine's libraries loaded once.
plain > /dev/null; pass > /dev/null; engine > /dev/null
: > "$work/plain.txt"; : > "$work/pass.txt"; : > "$work/engine.txt"
for _ in $(seq 1 "$rounds"); do
  plain >> "$work/plain.txt"
  pass >> "$work/pass.txt"
  engine >> "$work/engine.txt"
done
a=$(median < "$work/plain.txt"); b=$(median < "$work/pass.txt"); c=$(median < "$work/engine.txt")
echo "(a) plain download:        $a ms ($(tr '\n' ' ' < "$work/plain.txt"))"
echo "(b) one SHA-256 pass:      $b ms ($(tr '\n' ' ' < "$work/pass.txt"))"
echo "(c) engine, file verified: $c ms ($(tr '\n' ' ' < "$work/engine.txt"))"
# The best round of each as well: what the work costs when the other loads of the machine leave it
# alone (a median can flatter the engine when the plain download is the noisier one).
awk -v a="$(least < "$work/plain.txt")" -v b="$(least < "$work/pass.txt")" -v c="$(least < "$work/engine.txt")" 'BEGIN {
  m = a > b ? a : b
  printf "best rounds: (a) %d, (b) %d, (c) %d ms: (c) / max(a, b) = %.2f\n", a, b, c, c / m }'
awk -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
  m = a > b ? a : b
  r = c / m
  printf "medians: (c) / max(a, b) = %.2f (target <= 1.10); (c) / (a + b) = %.2f\n", r, c / (a + b)
  exit r <= 1.10 ? 0 : 1 }'

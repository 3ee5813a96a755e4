#!/usr/bin/env bash
# What sealing costs: the same suite (a small program item and a large one) installed /quiet,
# unsealed and sealed, in alternated rounds in one Wine prefix, against one CryptoAPI SHA-256 pass
# over the same bytes (bench/sha256pass.cpp). A sealed run reads and hashes each sealed byte once,
# copying it into the permanent folder in the same pass, so the difference should stay near one
# pass. Target: (sealed - unsealed) <= 1.15 x one pass.
#
#   bench/sealed_speed.sh [build folder] [size of the large item in MB] [rounds]
#                                           (default build/, 200 MB, 3 rounds)
#
# The build folder needs Setup.exe, SetupCheck.exe, Ombrisk.dll, Pictavo.dll and itemprog.exe in
# bin/ (the test build; scripts/test.sh makes it). Each run is timed as a whole process (the seal
# is checked before Setup's log begins, so its log cannot time it); Wine's start of a process costs
# both sides the same. Medians are printed. Exits with 1 when the target is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mb=${2:-200}
rounds=${3:-3}
bin=$build/bin
for f in Setup.exe SetupCheck.exe Ombrisk.dll Pictavo.dll itemprog.exe; do
  [ -f "$bin/$f" ] || { echo "missing $bin/$f (build the tests first: scripts/test.sh)" >&2; exit 2; }
done
suite='{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}'
if x86_64-w64-mingw32-objdump -f "$bin/Setup.exe" | grep -q 'pei-x86-64'; then
  cxx=x86_64-w64-mingw32-g++
else
  cxx=i686-w64-mingw32-g++
fi

work=$build/bench-sealed
rm -rf "$work"
mkdir -p "$work/unsealed" "$work/sealed" "$work/tools"
$cxx -O2 -s -static -municode -o "$work/tools/sha256pass.exe" "$root/bench/sha256pass.cpp"
for side in unsealed sealed; do
  cp "$bin/Setup.exe" "$bin/Ombrisk.dll" "$bin/Pictavo.dll" "$bin/itemprog.exe" "$work/$side/"
  # The large item: the item program with zeros after it (Windows runs a program with such an
  # overlay as it is).
  cp "$bin/itemprog.exe" "$work/$side/large.exe"
  truncate -s "${mb}M" "$work/$side/large.exe"
  {
    printf '[Settings]\r\napp_name=Sealed Bench\r\napp_version=1.0\r\nlog_enabled=TRUE\r\nlog_append=FALSE\r\n'
    printf 'log_filename=C:\\sealed-bench.log\r\n[Install]\r\n'
    printf 'name_1=Small\r\nexec_1=itemprog.exe\r\nmode_1=INSTALL\r\nargs_1=exit=0\r\n'
    printf 'name_2=Large\r\nexec_2=large.exe\r\nmode_2=INSTALL\r\nargs_2=exit=0\r\n'
  } > "$work/$side/Setup.ini"
done
source "$root/bench/suite-clean.sh"
write_clean_reg "$work/tools/clean.reg" "$suite"

prefix=$build/wine/bench
bash "$root/scripts/make-prefix.sh" "$prefix" win64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine
wine "$bin/SetupCheck.exe" "$(winpath "$work/sealed/Setup.ini")" --seal "$(winpath "$work/sealed/Setup.exe")" \
  > "$work/seal.txt" 2>&1 || { cat "$work/seal.txt" >&2; exit 1; }

log=$prefix/drive_c/sealed-bench.log
run() {  # run <side>: one /quiet installation from scratch; prints its wall-clock milliseconds
  "$wine64" regedit /s "$(winpath "$work/tools/clean.reg")"
  rm -rf "$prefix/drive_c/windows/Installer/$suite" "$log"
  local start end
  start=$(date +%s%N)
  (cd "$work/$1" && wine Setup.exe /quiet) || { echo "the $1 run failed; see $log" >&2; exit 1; }
  end=$(date +%s%N)
  grep -q 'Unattended run ends with exit code 0' "$log" || { echo "the $1 run failed; see $log" >&2; exit 1; }
  echo $(( (end - start) / 1000000 ))
}
pass() { wine "$work/tools/sha256pass.exe" "$(winpath "$work/unsealed/large.exe")" | tr -d '\r' | sed -n 's/^ms=\([0-9]*\).*/\1/p'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "== $build, large item $mb MB, $rounds alternated rounds"
run unsealed > /dev/null  # the files into the page cache
run sealed > /dev/null
: > "$work/unsealed.txt"; : > "$work/sealed.txt"; : > "$work/pass.txt"
for _ in $(seq 1 "$rounds"); do
  run unsealed >> "$work/unsealed.txt"
  run sealed >> "$work/sealed.txt"
  pass >> "$work/pass.txt"
done
grep -c 'Sealed file intact' "$log" > /dev/null || { echo "the sealed run checked nothing; see $log" >&2; exit 1; }
u=$(median < "$work/unsealed.txt"); s=$(median < "$work/sealed.txt"); p=$(median < "$work/pass.txt")
echo "unsealed: $u ms ($(tr '\n' ' ' < "$work/unsealed.txt"))"
echo "sealed:   $s ms ($(tr '\n' ' ' < "$work/sealed.txt"))"
echo "one SHA-256 pass over the large item: $p ms ($(tr '\n' ' ' < "$work/pass.txt"))"
awk -v u="$u" -v s="$s" -v p="$p" 'BEGIN {
  r = (s - u) / p
  printf "(sealed - unsealed) / one pass: %.2f (target <= 1.15)\n", r
  exit r <= 1.15 ? 0 : 1 }'

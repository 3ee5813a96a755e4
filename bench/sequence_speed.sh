#!/usr/bin/env bash
# Speed of the item sequence: Setup running 50 no-op items (itemprog.exe exit=0) against the same
# 50 programs started one after the other by a plain runner (bench/runner.cpp), which pays the same
# Wine process cost per start. Targets: Setup / direct <= 1.10, and Setup's own time from its first
# log line to its first "Creating process:" line <= 50 ms.
#
#   bench/sequence_speed.sh [build folder] [items]      (default build/, 50 items)
#
# The build folder needs Setup.exe, Ombrisk.dll, Pictavo.dll and itemprog.exe in bin/ (the test
# build; scripts/test.sh makes it). Both sides are timed from inside their own process: Setup by its
# log (time stamps in milliseconds) from the first entry to "==> showInstallFinishedDialog()", less
# the time its start dialog waited for an answer; the runner by its own clock from its start to the
# end of its last program. On a busy machine the totals wander; the median time per item (Setup:
# from one item's start to the next, runner: one start) is the steadier figure, and the one the
# exit code judges. Setup's questions are answered by scripts/demo/answer.cpp.
# Exits with 1 when a target is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
items=${2:-50}
bin=$build/bin
for f in Setup.exe Ombrisk.dll Pictavo.dll itemprog.exe; do
  [ -f "$bin/$f" ] || { echo "missing $bin/$f (build the tests first: scripts/test.sh)" >&2; exit 2; }
done
suite='{4F1D8A20-73C6-4B59-A2E7-91C0D35B6E84}'
if x86_64-w64-mingw32-objdump -f "$bin/Setup.exe" | grep -q 'pei-x86-64'; then
  bits=64; cxx=x86_64-w64-mingw32-g++
else
  bits=32; cxx=i686-w64-mingw32-g++
fi

work=$build/bench-sequence
rm -rf "$work"
mkdir -p "$work/media" "$work/tools"
cp "$bin/Setup.exe" "$bin/Ombrisk.dll" "$bin/Pictavo.dll" "$bin/itemprog.exe" "$work/media/"
# The runner has the bitness of Setup, so that both start their programs the same way.
$cxx -O2 -s -static -municode -mwindows -o "$work/media/runner.exe" "$root/bench/runner.cpp"
x86_64-w64-mingw32-g++ -O2 -s -static -municode -o "$work/tools/answer.exe" "$root/scripts/demo/answer.cpp" -lgdi32
{
  printf '[Settings]\r\napp_name=Sequence Bench\r\napp_version=1.0\r\nlog_enabled=TRUE\r\n'
  printf 'log_filename=C:\\sequence-bench.log\r\nverbose=FALSE\r\n[Install]\r\n'
  for i in $(seq 1 "$items"); do
    printf 'name_%d=Item %d\r\nexec_%d=itemprog.exe\r\nmode_%d=INSTALL\r\nargs_%d=exit=0\r\n' "$i" "$i" "$i" "$i" "$i"
  done
} > "$work/media/Setup.ini"
# What a finished run leaves behind would make the next run a maintenance run: remove it first.
source "$root/bench/suite-clean.sh"
write_clean_reg "$work/tools/clean.reg" "$suite"

prefix=$build/wine/bench
bash "$root/scripts/make-prefix.sh" "$prefix" win64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$root/scripts/xvfb.sh"
start_xvfb
answerer=""
cleanup() {
  touch "$work/tools/stop"
  [ -n "$answerer" ] && wait "$answerer" 2>/dev/null || true
  # A server that ends by itself saves the registry; one that hangs on is ended.
  timeout 60 wineserver -w 2>/dev/null || wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# The 64-bit regedit sees both views of the registry (`wine` alone would start the 32-bit one).
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine
"$wine64" regedit /s "$(winpath "$work/tools/clean.reg")"
wine "$work/tools/answer.exe" Setup.exe "$(winpath "$work/tools/shots")" "$(winpath "$work/tools/stop")" 0 \
  > "$work/answers.txt" 2>&1 &
answerer=$!  # it keeps the Wine session up until the end

cd "$work/media"
echo "== $bits-bit build $build, $items items"
direct() {  # direct <count> <result file>: the runner's total line, then one line per start (ms)
  rm -f "$2"
  wine runner.exe "$(winpath "$2")" "$1" ITEMPROG.EXE exit=0 || true
}
direct 5 "$work/warm-up.txt"  # the programs' files and Wine's own into the page cache
# Direct, Setup, direct again: both direct runs count, which evens out a drifting machine load.
direct "$items" "$work/direct1.txt"
rm -f "$prefix/drive_c/sequence-bench.log"
wine Setup.exe || true
direct "$items" "$work/direct2.txt"
echo "direct:  $(head -n 1 "$work/direct1.txt" | tr -d '\r'); $(head -n 1 "$work/direct2.txt" | tr -d '\r')"
log=$prefix/drive_c/sequence-bench.log

# Milliseconds of the day of a log entry ("YYYYMMDD HH:MM:SS.mmm ...").
stamp() { awk '{ split($2, t, /[:.]/); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4]; exit }'; }
at() { grep -m 1 -F -- "$1" "$log" | stamp || true; }
first=$(head -n 1 "$log" | stamp)
asked=$(at '==> showDisconnectDeviceDialog()')
answered=$(at '<== showDisconnectDeviceDialog()')
copies=$(grep 'CStateHandler::Run' "$log" | grep -m 1 -F 'Copying file from' | stamp || true)
loop=$(at '>>> Start of subitem >>>')
created=$(at 'Creating process: ')
finished=$(at '==> showInstallFinishedDialog()')
if [ -z "$created" ] || [ -z "$finished" ]; then
  echo "Setup did not run its items to the finish dialog; see $log" >&2
  exit 1
fi
waited=$(( ${answered:-0} - ${asked:-0} ))
ran=$(grep -c 'Successfully exited with code: 0' "$log" || true)
ms() { head -n 1 "$1" | sed -n 's/.*ms=\([0-9]*\).*/\1/p'; }
direct_ms=$(( ($(ms "$work/direct1.txt") + $(ms "$work/direct2.txt")) / 2 ))
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
direct_median=$(tail -q -n +2 "$work/direct1.txt" "$work/direct2.txt" | tr -d '\r' | median)
# Setup's cycle per item: from one ">>> Start of subitem >>>" to the next (the last: to its end).
setup_median=$(tr -d '\r' < "$log" | awk '
  function ms(s) { split(s, t, /[:.]/); return ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4] }
  />>> Start of subitem >>>/ { if (n) print ms($2) - last; last = ms($2); n++ }
  /<<< End of subitem <<</ { end = ms($2) }
  END { if (n) print end - last }' | median)
setup_ms=$(( finished - first - waited ))
own_ms=$(( created - first - waited ))
echo "setup:   items run=$ran, ms=$setup_ms (first log entry to the finish dialog, less ${waited} ms waiting for the answer to the start dialog)"
awk -v s="$setup_ms" -v d="$direct_ms" 'BEGIN { printf "ratio setup/direct, totals: %.3f (target <= 1.10)\n", s / d }'
awk -v s="$setup_median" -v d="$direct_median" \
  'BEGIN { printf "ratio setup/direct, median time per item: %.3f (%.1f / %.1f ms; robust against load bursts)\n", s / d, s, d }'
echo "setup's own time to the first item: $own_ms ms (first log entry to the first \"Creating process:\", less the dialog; target <= 50 ms)"
echo "  of which: start-up to the start dialog $(( asked - first )) ms, copying the $items item files $(( loop - copies )) ms"
awk -v s="$setup_median" -v d="$direct_median" -v o="$own_ms" -v n="$ran" -v i="$items" \
  'BEGIN { exit (n == i && s / d <= 1.10 && o <= 50) ? 0 : 1 }'

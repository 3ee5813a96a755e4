#!/usr/bin/env bash
# Setup's cost per item against its peers: the same no-op GUI program (bench/noop.cpp) chained
#   - by Setup /quiet, one item per program in its setup file,
#   - by an NSIS installer of ExecWaits (Debian's makensis, silent),
#   - by a plain CreateProcess-and-wait loop (bench/runner.cpp),
# each run as a whole command from outside (Wine's start included) with 1 and with 51 programs.
# Per item = (T(51) - T(1)) / 50, with each T the median of the rounds; in each round the six
# commands run one after the other, so that a drifting machine load reaches all of them alike.
# Every item of Setup's has a condition (detect_N): the file its program creates (every chain's program
# creates one), so that each item is looked for, found absent, run, and looked for again, as a suite
# that detects its components runs them.
# Targets: Setup / loop <= 1.05, Setup / NSIS < 1.
#
#   bench/peer_speed.sh [build folder] [rounds]      (default build/, 5 rounds)
#
# The build folder needs Setup.exe, Ombrisk.dll and Pictavo.dll in bin/; the other programs are
# built here with the cross compiler of Setup's bitness, and the installer for the same bitness.
# Exits with 1 when a target is missed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-5}
bin=$build/bin
for f in Setup.exe Ombrisk.dll Pictavo.dll; do
  [ -f "$bin/$f" ] || { echo "missing $bin/$f (build first)" >&2; exit 2; }
done
command -v makensis >/dev/null || { echo "makensis missing (scripts/install-deps.sh installs nsis)" >&2; exit 2; }
suite='{7C2E9B14-5A80-4D3F-B6E1-28F4A9C07D53}'
if x86_64-w64-mingw32-objdump -f "$bin/Setup.exe" | grep -q 'pei-x86-64'; then
  bits=64; cxx=x86_64-w64-mingw32-g++; target=amd64-unicode
else
  bits=32; cxx=i686-w64-mingw32-g++; target=x86-unicode
fi

work=$build/bench-peer
rm -rf "$work"
mkdir -p "$work/tools"
$cxx -O2 -s -static -municode -mwindows -o "$work/tools/noop.exe" "$root/bench/noop.cpp"
$cxx -O2 -s -static -municode -mwindows -o "$work/tools/runner.exe" "$root/bench/runner.cpp"
for n in 1 51; do
  media=$work/setup$n
  mkdir -p "$media"
  cp "$bin/Setup.exe" "$bin/Ombrisk.dll" "$bin/Pictavo.dll" "$work/tools/noop.exe" "$media/"
  {
    printf '[Settings]\r\napp_name=Peer Bench\r\napp_version=1.0\r\nsuite_id=%s\r\n' "$suite"
    printf 'log_enabled=TRUE\r\nlog_filename=C:\\peer-bench-%d.log\r\nverbose=FALSE\r\n[Install]\r\n' "$n"
    for i in $(seq 1 "$n"); do
      printf 'name_%d=Item %d\r\nexec_%d=noop.exe\r\nmode_%d=INSTALL\r\n' "$i" "$i" "$i" "$i"
      printf 'args_%d=C:\\peer-bench\\%d.done\r\ndetect_%d=file C:\\peer-bench\\%d.done\r\n' "$i" "$i" "$i" "$i"
    done
  } > "$media/Setup.ini"
  {
    printf 'Unicode true\nTarget %s\nOutFile "chain%d.exe"\nSilentInstall silent\n' "$target" "$n"
    printf 'RequestExecutionLevel user\nSection\n'
    for i in $(seq 1 "$n"); do printf "  ExecWait '\"\$EXEDIR\\\\noop.exe\" C:\\\\peer-bench\\\\%d.done'\n" "$i"; done
    printf 'SectionEnd\n'
  } > "$work/tools/chain$n.nsi"
  (cd "$work/tools" && makensis -V1 "chain$n.nsi" >/dev/null)
done
source "$root/bench/suite-clean.sh"
write_clean_reg "$work/tools/clean.reg" "$suite"

prefix=$build/wine/bench-peer
bash "$root/scripts/make-prefix.sh" "$prefix" win64
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
source "$root/scripts/xvfb.sh"
start_xvfb
cleanup() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT
wineserver -p  # one server for every run: none of them pays for its start
winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine
clean() {  # what a finished run of Setup leaves behind would make the next one a maintenance run
  "$wine64" regedit /s "$(winpath "$work/tools/clean.reg")"
  rm -rf "$prefix/drive_c/windows/Installer/$suite"
  fresh_files
}
fresh_files() {  # each chain's programs create their files anew
  rm -rf "$prefix/drive_c/peer-bench"
  mkdir -p "$prefix/drive_c/peer-bench"
}

# timed <name> <command...>: runs the command, appends its wall milliseconds to <name>.ms.
timed() {
  local name=$1 from to
  shift
  from=$(date +%s%N)
  "$@" >/dev/null 2>&1 || echo "$name: exit code $?" >> "$work/failures.txt"
  to=$(date +%s%N)
  echo $(( (to - from) / 1000000 )) >> "$work/$name.ms"
}
setup_run() { (cd "$work/setup$1" && wine Setup.exe /quiet); }
nsis_run() { (cd "$work/tools" && wine "chain$1.exe" /S); }
loop_run() { (cd "$work/tools" && wine runner.exe "$(winpath "$work/tools/loop$1.txt")" "$1" noop.exe 'C:\peer-bench\%N.done'); }

echo "== $bits-bit build $build: Setup /quiet, NSIS ExecWait ($target) and a CreateProcess loop, 1 and 51 programs, $rounds rounds"
clean; setup_run 1 || true; nsis_run 1 || true; loop_run 1 || true  # warm-up: the files into the page cache
for _ in $(seq 1 "$rounds"); do
  for n in 1 51; do
    clean
    timed "setup$n" setup_run "$n"
    fresh_files
    timed "nsis$n" nsis_run "$n"
    fresh_files
    timed "loop$n" loop_run "$n"
  done
done
ran=$(grep -c 'Successfully exited with code: 0' "$prefix/drive_c/peer-bench-51.log" || true)
[ "$ran" = 51 ] || { echo "Setup did not run its 51 items (log: $prefix/drive_c/peer-bench-51.log)" >&2; exit 1; }
[ -f "$work/failures.txt" ] && { echo "failed runs:" >&2; cat "$work/failures.txt" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
per_item() { awk -v a="$(median < "$work/${1}51.ms")" -v b="$(median < "$work/${1}1.ms")" 'BEGIN { printf "%.1f", (a - b) / 50 }'; }
for side in setup nsis loop; do
  printf '%-6s T(1) median %s ms, T(51) median %s ms, runs: %s | %s\n' "$side" \
    "$(median < "$work/${side}1.ms")" "$(median < "$work/${side}51.ms")" \
    "$(tr '\n' ' ' < "$work/${side}1.ms")" "$(tr '\n' ' ' < "$work/${side}51.ms")"
done
# The steadier figures, each from inside its own process (last round, 51 programs): Setup's log from one
# item's start to the next, and the runner's own clock around each start.
python3 - "$prefix/drive_c/peer-bench-51.log" "$work/tools/loop51.txt" <<'PY'
import re, sys
def ms(line):
    m = re.match(r"\d{8} (\d\d):(\d\d):(\d\d)\.(\d{3})", line)
    return ((int(m[1]) * 60 + int(m[2])) * 60 + int(m[3])) * 1000 + int(m[4])
starts = [ms(l) for l in open(sys.argv[1], encoding="latin-1") if ">>> Start of subitem" in l]
setup = sorted(b - a for a, b in zip(starts, starts[1:]))
loop = sorted(float(x) for x in open(sys.argv[2]).read().split()[3:])
s, l = setup[len(setup) // 2], loop[len(loop) // 2]
print(f"inside the processes, median per item: Setup {s} ms (its log), loop {l:.1f} ms (its clock), ratio {s / l:.3f}")
PY
setup=$(per_item setup); nsis=$(per_item nsis); loop=$(per_item loop)
echo "per item: Setup $setup ms, NSIS $nsis ms, loop $loop ms"
awk -v s="$setup" -v l="$loop" -v n="$nsis" 'BEGIN {
  printf "ratio Setup / loop: %.3f (target <= 1.05)\nratio Setup / NSIS: %.3f (target < 1)\n", s / l, s / n
  exit (s / l <= 1.05 && s / n < 1) ? 0 : 1 }'

#!/usr/bin/env bash
# The demo installation: Setup installs the Demo Suite (scripts/demo/Setup.ini: a dependency, four
# Windows Installer packages and a plain program, a restart after the second package) in a fresh
# Wine prefix on a virtual display, its questions answered through their buttons, and prints what
# it left behind.
#
#   scripts/demo/run.sh <folder with Setup.exe, Ombrisk.dll, Pictavo.dll> <work folder> <screenshot folder>
#
# When the folder holds SetupCheck.exe too, the suite's Setup.ini is checked with it first, as a
# suite's build pipeline would: an error in the file stops the demo. Then the suite is sealed with
# it, and when DEMO_SIGN_CERT and DEMO_SIGN_KEY name a certificate and its key (PEM), the sealed
# Setup.exe is signed with osslsigncode and its signature verified: the demo installs with that.
# When DEMO_DEPLOY_DIR names a folder, the suite's zip and its winget and Intune descriptions
# (SetupCheck --deploy) are written there.
#
# Needs wine, wixl, Xvfb, ImageMagick and the mingw-w64 compilers (scripts/install-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deliverables=$(cd "$1" && pwd)
mkdir -p "$2" "$3"
work=$(cd "$2" && pwd)
shots=$(cd "$3" && pwd)
# The suite_id of the demo's Setup.ini: the name of its installed-programs entry.
suite='{8C3E5B71-2D4A-4F96-B0E8-6A17C9D2F345}'

winpath() { printf 'Z:%s' "${1//\//\\}"; }

echo "== Demo: building the suite's media in $work/media"
rm -rf "$work/media" "$work/tools" "$work/wine" "$work/answers.txt"
rm -f "$shots"/*.png
mkdir -p "$work/media" "$work/tools"
cp "$deliverables/Setup.exe" "$deliverables/Ombrisk.dll" "$deliverables/Pictavo.dll" "$work/media/"
sed 's/$/\r/' "$here/Setup.ini" > "$work/media/Setup.ini"
for package in runtime:DemoRuntime drivers:DemoDrivers application:DemoApplication help:DemoHelp; do
  (cd "$here" && wixl -a x86 -o "$work/media/${package#*:}.msi" "${package%%:*}.wxs")
done
# The suite's plain program is 32-bit, like Setup; the answering program runs natively (64-bit).
i686-w64-mingw32-g++ -O2 -s -static -municode -o "$work/media/welcome.exe" "$here/welcome.cpp"
x86_64-w64-mingw32-g++ -O2 -s -static -municode -o "$work/tools/answer.exe" "$here/answer.cpp" -lgdi32
ls -l "$work/media" | tail -n +2

echo "== Demo: a fresh 64-bit Wine prefix in $work/wine"
# Made once (that takes minutes), then copied untouched for every demo run.
bash "$root/scripts/make-prefix.sh" "$work/wine-template" win64
prefix=$work/wine
cp -a "$work/wine-template" "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The 64-bit loader for Wine's own tools: it runs natively and sees both views of the registry
# (`wine reg` would start the 32-bit reg.exe, whose HKLM\Software is the 32-bit view).
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine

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
# The Wine session starts (wineboot --init) before Setup runs; the answering program keeps it up.
"$wine64" cmd /c exit 0 >/dev/null 2>&1 || true

if [ -f "$deliverables/SetupCheck.exe" ]; then
  echo "== Demo: SetupCheck.exe checks Setup.ini (it prints nothing when there is nothing to report)"
  (cd "$work/media" && wine "$deliverables/SetupCheck.exe" Setup.ini)
  echo "SetupCheck.exe ended with exit code 0"
  echo "== Demo: SetupCheck.exe seals the suite"
  (cd "$work/media" && wine "$deliverables/SetupCheck.exe" --seal Setup.exe)
  if [ -n "${DEMO_SIGN_CERT:-}" ]; then
    echo "== Demo: the sealed Setup.exe is signed"
    osslsigncode sign -certs "$DEMO_SIGN_CERT" -key "$DEMO_SIGN_KEY" -n "Demo Suite" -h sha256 \
      -in "$work/media/Setup.exe" -out "$work/media/Setup-signed.exe" >/dev/null
    mv "$work/media/Setup-signed.exe" "$work/media/Setup.exe"
    osslsigncode verify -CAfile "$DEMO_SIGN_CERT" -in "$work/media/Setup.exe" | grep -E '^(Signer|Number of verified|Succeeded)' || {
      echo "the signature of the demo's Setup.exe does not verify" >&2
      exit 1
    }
  fi
  if [ -n "${DEMO_DEPLOY_DIR:-}" ]; then
    # The suite as deployment tools take it: one zip of its folder, sealed (and signed), and the
    # descriptions of winget and Intune written for it. The demo is hosted nowhere: the URL stays
    # a placeholder, and SetupCheck says so.
    echo "== Demo: the suite's zip and its deployment descriptions in $DEMO_DEPLOY_DIR"
    rm -rf "$DEMO_DEPLOY_DIR"
    mkdir -p "$DEMO_DEPLOY_DIR"
    deploy=$(cd "$DEMO_DEPLOY_DIR" && pwd)
    (cd "$work/media" && python3 -m zipfile -c "$deploy/DemoSuite.zip" Setup.exe Ombrisk.dll Pictavo.dll Setup.ini \
      DemoRuntime.msi DemoDrivers.msi DemoApplication.msi DemoHelp.msi welcome.exe)
    (cd "$work/media" && wine "$deliverables/SetupCheck.exe" Setup.ini --deploy "$(winpath "$deploy")" \
      --id Demo.DemoSuite --archive "$(winpath "$deploy/DemoSuite.zip")")
    ls -l "$deploy" | tail -n +2
  fi
fi

# The dialogs are shown, and their screenshots taken, at 144 DPI (150 %, a common laptop setting;
# DEMO_DPI sets another): the prefix's density, read by every program started from now on.
"$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${DEMO_DPI:-144}" /f >/dev/null

rm -f "$work/tools/stop"
wine "$work/tools/answer.exe" Setup.exe "$(winpath "$work/tools/shots")" "$(winpath "$work/tools/stop")" \
  > "$work/answers.txt" 2>&1 &
answerer=$!
sleep 2

# Setup restarts Windows through ExitWindowsEx(EWX_REBOOT). Wine acts on that at once, while Setup
# still runs: it starts wineboot, which runs the run-once entries, so the resumed Setup would race
# the first one for its single-instance mutex. The demo makes the restart deterministic: Wine's
# wineboot is disabled for Setup's process tree only (the override reaches the wineboot that
# ExitWindowsEx starts, which then fails to start), Setup ends as it does after a restart request,
# and the restart is performed afterwards with "wineboot -r", which runs the run-once entry
# (Setup /startup) and waits for it. (A new Wine session runs the run-once entries too, at its
# start: the answering program keeps the session up from before Setup until the end.)
# What the installation is going to do, asked before it runs (it changes nothing).
# plan <name> <arguments...>
plan() {
  local name=$1 code=0
  shift
  echo "== Demo: Setup.exe /plan plan-$name.json $*"
  (cd "$work/media" && wine Setup.exe /plan "$(winpath "$work/plan-$name.json")" "$@") || code=$?
  cat "$work/plan-$name.json"
  echo "(exit code $code)"
}
plan fresh /quiet

echo "== Demo: Setup.exe, first part (up to the restart)"
status=0
(cd "$work/media" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wineboot.exe=d" wine Setup.exe) || status=$?
echo "Setup.exe ended with exit code $status"

echo "== Demo: restart (wineboot -r runs the run-once entry and waits for it)"
echo "run-once entry (32-bit view):"
"$wine64" reg query 'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\RunOnce' | tr -d '\r' | grep -i setup || true
wineboot -r

touch "$work/tools/stop"
wait "$answerer" || true
answerer=""

log="$prefix/drive_c/DemoSuite-setup.log"
echo
echo "== Demo: dialogs answered"
cat "$work/answers.txt"
for bmp in "$work/tools/shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "$shots/$(basename "${bmp%.bmp}").png"
done
echo
echo "== Demo: installed-programs entry of the suite (32-bit view: WOW6432Node)"
"$wine64" reg query "HKLM\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$suite" | tr -d '\r'
echo "== Demo: installed files"
(cd "$prefix/drive_c" && find "Program Files (x86)/Demo Suite" "Program Files (x86)/Common Files/Demo Suite" -type f 2>/dev/null | sort)
echo "== Demo: the two runs of Setup, from its log"
grep -E 'Nr of args|InitInstance.*__targs\[1\]|strDependency=|Dependency (exists|doesn)|Creating process: |exited with code|Returned with exit code|User confirmed restart|One instance' "$log" \
  | tr -d '\r' | sed -E 's/^[0-9]+ ([0-9:.]+) +[^ ]+ +\(L:[0-9]+\) \[([0-9]+)\]\[[0-9]+\] /\1 [process \2] /' || true
plan installed /quiet
plan removal /uninstall /quiet
echo "== Demo: last lines of the log ($log)"
tail -n 12 "$log" | tr -d '\r'
echo "== Demo: screenshots of the dialogs"
ls -1 "$shots"/*.png 2>/dev/null || echo "(none)"
if ! "$wine64" reg query "HKLM\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$suite" /v DisplayName >/dev/null 2>&1; then
  echo "Demo FAILED: the suite has no installed-programs entry" >&2
  exit 1
fi

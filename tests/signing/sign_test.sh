#!/usr/bin/env bash
# Seal, then sign, as a suite's build pipeline does it with Debian's tools (openssl, osslsigncode):
# the signature verifies after sealing then signing, and removing it gives the sealed program back;
# SetupCheck refuses to seal the signed program; a resource edited after signing breaks the
# signature, and Setup refuses a seal record so edited.
#
#   sign_test.sh <folder of the build's programs>   (WINEPREFIX names the test prefix)
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fail() { echo "FAILED: $*" >&2; exit 1; }

cd "$work"
cp "$bin/Setup.exe" "$bin/Ombrisk.dll" "$bin/Pictavo.dll" "$bin/SetupCheck.exe" "$bin/itemprog.exe" .
printf '[Settings]\r\napp_name=Signed Suite\r\napp_version=1.0\r\n[Install]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=itemprog.exe\r\n[UnInstall]\r\nname_1=A\r\nmode_1=INSTALL\r\nexec_1=itemprog.exe\r\n' > Setup.ini

wine SetupCheck.exe --seal Setup.exe > seal.txt 2>&1 || fail "sealing: $(cat seal.txt)"
grep -q ': 4 files' seal.txt || fail "sealing said: $(cat seal.txt)"

# A throwaway code-signing certificate, made here and gone with the folder.
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Setup Test Publisher" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
osslsigncode sign -certs cert.pem -key key.pem -n "Signed Suite" -h sha256 -in Setup.exe -out Signed.exe >/dev/null
osslsigncode verify -CAfile cert.pem -in Signed.exe > verify.txt 2>&1 || fail "verify after sealing then signing: $(cat verify.txt)"
# The signature removed, the sealed program comes back byte for byte: how a signed Setup.exe is
# compared with a build of its commit.
osslsigncode remove-signature -in Signed.exe -out Unsigned.exe >/dev/null
cmp Unsigned.exe Setup.exe > cmp.txt 2>&1 || fail "the signature removed, Setup.exe is not the sealed one: $(cat cmp.txt)"

# Sealing the signed program would break its signature: refused, the file untouched.
cp Signed.exe Setup.exe
before=$(sha256sum Setup.exe)
status=0
wine SetupCheck.exe --seal Setup.exe > refused.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "sealing a signed Setup.exe ended with $status: $(cat refused.txt)"
grep -q 'signed already' refused.txt || fail "no reason given: $(cat refused.txt)"
[ "$(sha256sum Setup.exe)" = "$before" ] || fail "the signed Setup.exe was changed"

# One character of the seal record changed after signing: the signature no longer verifies, and
# Setup trusts none of the suite's files.
python3 - <<'PY'
data = bytearray(open('Signed.exe', 'rb').read())
at = data.find('SETUP SEAL 1'.encode('utf-16-le'))
assert at > 0, 'no seal record in Signed.exe'
data[at + 2] ^= 0x01
open('Setup.exe', 'wb').write(data)
PY
if osslsigncode verify -CAfile cert.pem -in Setup.exe > edited.txt 2>&1; then
  fail "the signature still verifies after a resource was edited"
fi
status=0
wine Setup.exe /quiet /log "$(winepath -w "$work/setup.log")" || status=$?
[ "$status" = $((577 & 255)) ] || fail "Setup with an edited seal ended with $status"
grep -q 'The seal of Setup.exe is damaged' setup.log || fail "no log line for the damaged seal: $(tail -5 setup.log)"
echo "signing: all checks passed"

#!/usr/bin/env bash
# Builds the deliverables (Setup.exe, Ombrisk.dll, Pictavo.dll) and the suite authors' checker
# (SetupCheck.exe) with scripts/build-release.sh and copies them into out/, then checks and seals
# the demo suite of scripts/demo/, signs its Setup.exe and SetupCheck.exe with a throwaway test
# certificate, zips the suite and writes its winget and Intune descriptions into out/deploy/, and
# installs the suite with them under Wine (scripts/demo/run.sh). Last, it prints the SHA-256 of
# the four files as built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build-release.sh
release=(Setup.exe Ombrisk.dll Pictavo.dll SetupCheck.exe)
mkdir -p out
(cd build-release/bin && cp "${release[@]}" "$root/out/")
bash bench/sizes.sh out

# A code-signing test certificate, made for this build and kept in the build tree (never in the
# repository): a suite author signs with their own.
signing=build-release/signing
mkdir -p "$signing"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$signing/key.pem" -out "$signing/cert.pem" -days 30 \
  -subj "/CN=Setup Demo Test Publisher" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
osslsigncode sign -certs "$signing/cert.pem" -key "$signing/key.pem" -n "SetupCheck" -h sha256 \
  -in out/SetupCheck.exe -out "$signing/SetupCheck.exe" >/dev/null
mv "$signing/SetupCheck.exe" out/SetupCheck.exe
echo "== SetupCheck.exe signed:"
osslsigncode verify -CAfile "$signing/cert.pem" -in out/SetupCheck.exe | grep -E '^(Signer|Number of verified|Succeeded)'
export DEMO_SIGN_CERT=$root/$signing/cert.pem DEMO_SIGN_KEY=$root/$signing/key.pem
# After sealing and signing, the demo zips its suite and writes winget's manifest and Intune's
# description of it (SetupCheck --deploy) into out/deploy/.
export DEMO_DEPLOY_DIR=$root/out/deploy

# The demo: Setup installs a small suite (four Windows Installer packages and a program, with a
# restart in the middle) in a fresh Wine prefix on a virtual display, its questions answered
# through their buttons; it prints the installed-programs entry, the log's last lines and where the
# pictures of the dialogs are.
bash scripts/demo/run.sh out build-release/demo out/demo-screenshots

# The release as built, before sealing and signing (out/SetupCheck.exe is signed by now; these
# are not): the same commit gives the same four files in any folder (README, Rebuilding a release).
echo "== SHA-256 of the files as built (build-release/bin/, unsealed and unsigned):"
(cd build-release/bin && sha256sum "${release[@]}")

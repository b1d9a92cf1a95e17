#!/bin/bash
# Signed releases, with a throwaway certificate made here: tools/make-dist.sh signs Velkaro.exe
# (in the zip), the setup and the uninstaller inside it with Authenticode, which osslsigncode
# accepts; the installed uninstaller is signed; the password never shows in the build's output;
# a wrong password fails with a clear message and leaves no setup behind. The build's own
# release, made without a certificate, is not signed. Runs in fresh_session.sh (Wine prefix set).
#   signing_test.sh DIST_DIR VERSION PROGRAM ART_DIR
set -u
dist=$1 version=$2 program=$3 art=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in osslsigncode openssl; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool is missing (tools/install-deps.sh installs it)"; exit 0; }
done
failures=0
check() {  # check DESCRIPTION command...
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
verify() { osslsigncode verify -CAfile "$t/cert.pem" -in "$1" >"$t/verify.log" 2>&1 ||
    { cat "$t/verify.log"; return 1; }; }
setup=Velkaro-$version-Setup.exe

t=$PWD/signing
rm -rf "$t"
mkdir -p "$t"
export SIGN_PASSWORD="Prüf-Passwort 7;\$x"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Velkaro Testsignatur" -passout env:SIGN_PASSWORD \
    -keyout "$t/key.pem" -out "$t/cert.pem" 2>/dev/null || { echo "FAILED: openssl made no certificate"; exit 1; }
openssl pkcs12 -export -in "$t/cert.pem" -inkey "$t/key.pem" -passin env:SIGN_PASSWORD -passout env:SIGN_PASSWORD \
    -out "$t/velkaro.p12" || { echo "FAILED: openssl made no PKCS#12 file"; exit 1; }

# The build's own release carries no signature.
check "the unsigned release is not signed" bash -c "! osslsigncode verify -in '$dist/$setup' >/dev/null 2>&1"

# A PKCS#12 file and its password from the environment.
SIGN_PKCS12=$t/velkaro.p12 bash "$root/tools/make-dist.sh" "$version" "$program" "$art" "$t/out" >"$t/build.log" 2>&1
check "the signed release is made" test -f "$t/out/$setup"
check "the build's output holds no password" bash -c "! grep -qF -- \"\$SIGN_PASSWORD\" '$t/build.log'"
check "the setup is signed" verify "$t/out/$setup"
mkdir -p "$t/zip"
unzip -q "$t/out/Velkaro-$version-portable.zip" -d "$t/zip"
check "Velkaro.exe in the zip is signed" verify "$t/zip/Velkaro/Velkaro.exe"
check "SHA256SUMS names the signed files" bash -c "cd '$t/out' && sha256sum -c --quiet SHA256SUMS"

# The signed setup installs; its uninstaller is signed too, and so is the installed program.
timeout 120 wine "$t/out/$setup" /S </dev/null >/dev/null 2>&1
installed=$(find "$WINEPREFIX/drive_c/users" -path '*/Programs/Velkaro' -type d | head -n 1)
check "the signed setup installs" test -f "$installed/Uninstall.exe"
check "the installed uninstaller is signed" verify "$installed/Uninstall.exe"
check "the installed program is signed" verify "$installed/Velkaro.exe"

# A wrong password, here with a certificate and key in PEM files: a clear message, no setup.
SIGN_PASSWORD=falsch SIGN_CERT=$t/cert.pem SIGN_KEY=$t/key.pem \
    bash "$root/tools/make-dist.sh" "$version" "$program" "$art" "$t/out" >"$t/wrong.log" 2>&1
code=$?
check "a wrong password fails the build" test $code -ne 0
check "the failure says why" grep -q "Signing Velkaro.exe failed: wrong password" "$t/wrong.log"
check "no setup is left" bash -c "! ls '$t/out' | grep -q Setup"
check "no file of the release is left" bash -c "[ -z \"\$(ls -A '$t/out')\" ]"
[ $failures = 0 ] || { echo "--- output of the failed build:"; cat "$t/wrong.log"; }

echo "$failures failure(s)"
[ $failures = 0 ]

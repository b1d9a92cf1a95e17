#!/bin/bash
# Makes the release files from a finished Windows build:
#   tools/make-dist.sh VERSION PROGRAM ART_DIR OUT_DIR
# PROGRAM is the built Velkaro.exe, ART_DIR the generated artwork (icon, installer picture). OUT_DIR receives, and holds nothing else afterwards:
#   Velkaro-VERSION-Setup.exe      the installer (tools: makensis)
#   Velkaro-VERSION-portable.zip   the folder Velkaro with the program and its files
#   Velkaro-VERSION.debug          the program's debugging information, for crash addresses
#   SHA256SUMS                     checksums of the setup and the zip
#   winget/                        the winget manifest of the setup
# On a failure OUT_DIR is left empty.
#
# The same commit gives the same bytes on every machine: every time stamp (PE header, file times
# in the setup and the zip) is SOURCE_DATE_EPOCH, by default the commit's time; the zip lists its
# files in a fixed order with fixed modes.
#
# From the environment:
#   SIGN_CERT and SIGN_KEY (PEM or DER files), or SIGN_PKCS12 (a .p12/.pfx file): sign
#     Velkaro.exe, the uninstaller and the setup with Authenticode, SHA-256 (tools/sign-file.sh).
#     A key's password is read from SIGN_PASSWORD, which is never passed on a command line.
#   SIGN_TIMESTAMP_URL   a time stamp server for the signatures (none without it)
#   RELEASE_URL          where the setup will be downloaded from, for the winget manifest
set -euo pipefail
version=$1 program=$2 art=$3 out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
objcopy=${OBJCOPY:-x86_64-w64-mingw32-objcopy}
strip=${STRIP:-x86_64-w64-mingw32-strip}

rm -rf "$out"
mkdir -p "$out"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)
    # Outside a git checkout: a fixed time rather than the build's.
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-315532800}
fi
case $SOURCE_DATE_EPOCH in *[!0-9]* | '') echo "SOURCE_DATE_EPOCH is not a number of seconds" >&2; exit 1 ;; esac
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

signing=""
if [ -n "${SIGN_PKCS12:-}" ] || [ -n "${SIGN_CERT:-}" ] || [ -n "${SIGN_KEY:-}" ]; then
    if [ -n "${SIGN_PKCS12:-}" ]; then
        [ -r "$SIGN_PKCS12" ] || { echo "Signing: SIGN_PKCS12 names no readable file" >&2; exit 1; }
    elif [ -z "${SIGN_CERT:-}" ] || [ -z "${SIGN_KEY:-}" ]; then
        echo "Signing needs both SIGN_CERT and SIGN_KEY (or SIGN_PKCS12)" >&2; exit 1
    fi
    signing=yes
    # makensis runs the uninstaller's signing in a folder of its own.
    for v in SIGN_PKCS12 SIGN_CERT SIGN_KEY; do
        [ -n "${!v:-}" ] && export "$v=$(realpath -- "${!v}")"
    done
    sign=(bash "$root/tools/sign-file.sh")
    echo "Signing with Authenticode (SHA-256)${SIGN_TIMESTAMP_URL:+, time stamps from $SIGN_TIMESTAMP_URL}."
else
    echo "Not signed: neither SIGN_CERT and SIGN_KEY nor SIGN_PKCS12 is given."
fi

release_url=${RELEASE_URL:-https://example.invalid/velkaro/$version}
# The address goes into a YAML file: plain URL characters only.
if ! [[ $release_url =~ ^https://[A-Za-z0-9._~:/%+=@-]+$ ]]; then
    echo "RELEASE_URL must be an https:// address of plain URL characters: $release_url" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=$work/Velkaro
mkdir -p "$files" "$work/art"

# Sets the PE header's time stamp of a Windows program file (it is 0 as linked).
pe_time() { python3 "$root/tools/pe-timestamp.py" "$1" "$SOURCE_DATE_EPOCH"; }

# The debugging information goes into its own file; the program keeps only a link to it
# (name and checksum), by which debuggers find it again.
debug=Velkaro-$version.debug
"$objcopy" --only-keep-debug "$program" "$work/$debug"
pe_time "$work/$debug"
"$strip" --strip-all -o "$files/Velkaro.exe" "$program"
(cd "$work" && "$objcopy" --add-gnu-debuglink="$debug" Velkaro/Velkaro.exe)
pe_time "$files/Velkaro.exe"
# The portable copy's settings file: while it stands beside the program, every setting lives in
# it and nothing goes to the registry. The installer does not install it.
: > "$files/Velkaro.ini"
[ -n "$signing" ] && "${sign[@]}" "$files/Velkaro.exe"
# The installer's pictures are copies: NSIS keeps the files' times.
cp "$art/velkaro.ico" "$art/installer.bmp" "$work/art/"
find "$work" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod 0644 "$files"/* "$work/$debug"
chmod 0755 "$files"

setup=Velkaro-$version-Setup.exe
# The setup's own header gets the same time stamp, before NSIS adds its checksum.
nsis=(-V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DART="$work/art" -DOUTFILE="$work/$setup"
      -DSTAMP_HEADER="python3 \"$root/tools/pe-timestamp.py\" \"$work/header.exe\" $SOURCE_DATE_EPOCH"
      -DHEADER_FILE="$work/header.exe")
[ -n "$signing" ] && nsis+=(-DSIGN_UNINSTALLER="$root/tools/sign-file.sh")
makensis "${nsis[@]}" "$root/installer/velkaro.nsi"
[ -n "$signing" ] && "${sign[@]}" "$work/$setup"
touch -d "@$SOURCE_DATE_EPOCH" "$work/$setup"

(cd "$work" && find Velkaro | sort | zip -q -X -9 -@ "Velkaro-$version-portable.zip")
(cd "$work" && sha256sum "$setup" "Velkaro-$version-portable.zip" > SHA256SUMS)

# The winget manifest: the setup's checksum and address, and the uninstall entry it writes.
python3 "$root/tools/winget-manifest.py" "$root/installer/velkaro.nsi" "$version" "$work/$setup" \
    "$release_url/$setup" "$work/winget"

mv "$work/$setup" "$work/Velkaro-$version-portable.zip" "$work/$debug" "$work/SHA256SUMS" "$work/winget" "$out/"
[ -n "${RELEASE_URL:-}" ] || echo "Note: the winget manifest points at $release_url; give RELEASE_URL for a real release."

#!/bin/bash
# Makes the release files from a finished Windows build:
#   tools/make-dist.sh VERSION PROGRAM ART_DIR OUT_DIR
# PROGRAM is the built Velkaro.exe, ART_DIR the generated artwork (Lupe.png, icon, installer
# picture). OUT_DIR receives, and holds nothing else afterwards:
#   Velkaro-VERSION-Setup.exe      the installer (tools: makensis)
#   Velkaro-VERSION-portable.zip   the folder Velkaro with the program and its files
#   Velkaro-VERSION.debug          the program's debugging information, for crash addresses
#   SHA256SUMS                     checksums of the setup and the zip
set -euo pipefail
version=$1 program=$2 art=$3 out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
objcopy=${OBJCOPY:-x86_64-w64-mingw32-objcopy}
strip=${STRIP:-x86_64-w64-mingw32-strip}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=$work/Velkaro
mkdir -p "$files"

# The debugging information goes into its own file; the program keeps only a link to it
# (name and checksum), by which debuggers find it again.
debug=Velkaro-$version.debug
"$objcopy" --only-keep-debug "$program" "$work/$debug"
"$strip" --strip-all -o "$files/Velkaro.exe" "$program"
(cd "$work" && "$objcopy" --add-gnu-debuglink="$debug" Velkaro/Velkaro.exe)
cp "$art/Lupe.png" "$files/"
# The portable copy's settings file: while it stands beside the program, every setting lives in
# it and nothing goes to the registry. The installer does not install it.
: > "$files/Velkaro.ini"
touch -r "$program" "$files/Velkaro.exe"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DART="$art" \
    -DOUTFILE="$work/Velkaro-$version-Setup.exe" "$root/installer/velkaro.nsi"
(cd "$work" && zip -q -X -9 -r "Velkaro-$version-portable.zip" Velkaro)
(cd "$work" && sha256sum "Velkaro-$version-Setup.exe" "Velkaro-$version-portable.zip" > SHA256SUMS)

rm -rf "$out"
mkdir -p "$out"
mv "$work/Velkaro-$version-Setup.exe" "$work/Velkaro-$version-portable.zip" "$work/$debug" "$work/SHA256SUMS" "$out/"

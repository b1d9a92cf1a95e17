#!/bin/bash
# Signs one Windows program file in place with Authenticode (SHA-256), for tools/make-dist.sh
# and the installer's uninstaller:
#   tools/sign-file.sh FILE
# From the environment: SIGN_CERT and SIGN_KEY, or SIGN_PKCS12; SIGN_PASSWORD, the key's
# password (handed to osslsigncode through a pipe, never on its command line); SIGN_TIMESTAMP_URL
# (optional). On any failure FILE is removed, so no unsigned file stays under a signed name.
set -uo pipefail
file=$1
args=(sign -h sha256 -n Velkaro -i https://www.velkaro.de)
if [ -n "${SIGN_PKCS12:-}" ]; then
    args+=(-pkcs12 "$SIGN_PKCS12")
else
    args+=(-certs "$SIGN_CERT" -key "$SIGN_KEY")
fi
[ -n "${SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$SIGN_TIMESTAMP_URL")
[ -n "${SIGN_PASSWORD+set}" ] && args+=(-readpass /dev/fd/3)

signed=$file.signed
rm -f "$signed"
if log=$(osslsigncode "${args[@]}" -in "$file" -out "$signed" 3< <(printf '%s' "${SIGN_PASSWORD:-}") 2>&1) &&
    [ -s "$signed" ] && mv -f "$signed" "$file"; then
    exit 0
fi
rm -f "$signed" "$file"
reason=$(printf '%s\n' "$log" | grep -v -e '^Succeeded' -e 'pass phrase' | head -n 3)
echo "Signing $(basename "$file") failed: wrong password, or a certificate and key that do not belong together or cannot be read." >&2
[ -n "$reason" ] && printf 'osslsigncode: %s\n' "$reason" >&2
exit 1

#!/usr/bin/env bash
# Proves the signing of the Windows files with a throwaway self-signed
# code-signing certificate made here and deleted afterwards: CPack signs
# palvrin.exe before packing and the installer after; both verify against
# that certificate, the signed installer installs and runs under Wine
# (check_install.sh), and a byte changed after signing fails verification.
# Then it does what anyone who checks a signed release does: takes the
# signatures out of the signed files, puts them on an unsigned build, and
# gets the signed files again, byte for byte.
# Expects the windows build in build/windows/.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$PWD/build/windows/signing-test
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

openssl rand -hex 16 >"$work/passphrase"
openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -subj "/CN=Palvrin throwaway test signer" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -passout "file:$work/passphrase" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

epoch=${SOURCE_DATE_EPOCH:-$(scripts/source-date-epoch.sh)}
# Whatever signing the caller set up for its own packages stays out of these.
unset PALVRIN_SIGN_CERT PALVRIN_SIGN_KEY PALVRIN_SIGN_PASS_FILE PALVRIN_SIGN_TIMESTAMP_URL \
    PALVRIN_SIGNATURES PALVRIN_SIGNATURES_CAFILE
(cd build/windows && PALVRIN_SIGN_CERT="$work/cert.pem" PALVRIN_SIGN_KEY="$work/key.pem" \
    PALVRIN_SIGN_PASS_FILE="$work/passphrase" PALVRIN_SIGN_TIMESTAMP_URL= \
    SOURCE_DATE_EPOCH=$epoch cpack -G "NSIS;ZIP" -B "$work/packages" | grep -E '^-- Signed|package: ')

packaging/windows/check_install.sh --signed-by "$work/cert.pem" "$work/packages"

installer=$(echo "$work"/packages/palvrin-*-win64.exe)
tampered=$work/tampered.exe
cp "$installer" "$tampered"
# One byte inside the installer's data, well before the signature at its end,
# turned into another: a fixed byte written there may be the one already there,
# and the installer, built the same each time, would then fail this check on
# every run.
offset=$(($(stat -c %s "$installer") / 2))
byte=$(od -An -tu1 -j "$offset" -N1 "$installer" | tr -d ' ')
printf "\\$(printf '%03o' $((byte ^ 0xFF)))" | dd of="$tampered" bs=1 seek="$offset" conv=notrunc status=none
cmp -s "$installer" "$tampered" && { echo "The installer could not be changed for the check" >&2; exit 1; }
if osslsigncode verify -CAfile "$work/cert.pem" -in "$tampered" >/dev/null 2>&1; then
    echo "An installer changed after signing still verifies" >&2
    exit 1
fi
echo "An installer changed after signing fails verification, as it must."

scripts/extract_signatures.sh "$work/packages" "$work/signatures"
(cd build/windows && PALVRIN_SIGNATURES="$work/signatures" PALVRIN_SIGNATURES_CAFILE="$work/cert.pem" \
    SOURCE_DATE_EPOCH=$epoch \
    cpack -G "NSIS;ZIP" -B "$work/rebuilt" | grep -E '^-- Signed|package: ')
for signed in "$work"/packages/palvrin-*-win64.{exe,zip}; do
    cmp "$signed" "$work/rebuilt/$(basename "$signed")" \
        || { echo "$(basename "$signed") rebuilt with the release's signatures differs" >&2; exit 1; }
done
echo "The signatures taken out of the signed files, put on an unsigned build, give the signed files."

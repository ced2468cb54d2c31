#!/usr/bin/env bash
# Takes the Authenticode signatures out of a signed release's Windows files,
# as detached files that packaging/windows/sign.cmake puts on a rebuild
# (PALVRIN_SIGNATURES): the installer's own, and that of the palvrin.exe in
# the ZIP, which the installer carries too.
#   usage: scripts/extract_signatures.sh RELEASE_FOLDER SIGNATURES_FOLDER
set -euo pipefail
[ $# -eq 2 ] || { echo "Usage: scripts/extract_signatures.sh RELEASE_FOLDER SIGNATURES_FOLDER" >&2; exit 2; }
release=$(realpath "$1")
out=$(realpath -m "$2")
installer=$(echo "$release"/palvrin-*-win64.exe)
zip=$(echo "$release"/palvrin-*-win64.zip)
[ -f "$installer" ] && [ -f "$zip" ] || { echo "No installer or ZIP in $release" >&2; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
cmake -E chdir "$unpacked" cmake -E tar xf "$zip"
mkdir -p "$out"
osslsigncode extract-signature -in "$(echo "$unpacked"/palvrin-*-win64/palvrin.exe)" \
    -out "$out/palvrin.exe.p7" >/dev/null
osslsigncode extract-signature -in "$installer" -out "$out/$(basename "$installer").p7" >/dev/null
echo "Signatures of palvrin.exe and $(basename "$installer") in $out"

#!/usr/bin/env bash
# Checks a published release against Palvrin's source: rebuilds it with
# scripts/release.sh, puts the release's own signatures on the rebuilt
# Windows files (a signature is the one part nobody else can make), and
# compares every file listed in the release's SHA256SUMS, byte for byte. The
# build record (.buildinfo) and the bill of materials (.cdx.json) are compared
# too, but a difference there only shows what the rebuild's roots held that
# the release's did not.
#   usage: scripts/check_release.sh FOLDER_OF_DOWNLOADED_FILES
# Run it in a clone of Palvrin at the release's commit.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 1 ] || { echo "Usage: scripts/check_release.sh FOLDER_OF_DOWNLOADED_FILES" >&2; exit 2; }
downloads=$(realpath "$1")
(cd "$downloads" && sha256sum --quiet -c SHA256SUMS) \
    || { echo "The files in $downloads don't match their SHA256SUMS" >&2; exit 1; }

scripts/setup.sh osslsigncode
signatures=$(mktemp -d)
trap 'rm -rf "$signatures"' EXIT
scripts/extract_signatures.sh "$downloads" "$signatures"
PALVRIN_SIGNATURES=$signatures scripts/release.sh

differ=0
unchecked=0
while read -r _ name; do
    name=${name#\*}
    if [ ! -f "dist/$name" ]; then
        echo "Not rebuilt here: $name"
        unchecked=$((unchecked + 1))
    elif cmp -s "dist/$name" "$downloads/$name"; then
        echo "Same bytes: $name"
    elif [[ $name == *.buildinfo || $name == *.cdx.json ]]; then
        # Records of the roots, not programs: a rebuild made later may have
        # had newer Debian packages, and this shows which.
        echo "Differs from the rebuild's record of what went in: $name"
        diff -u "$downloads/$name" "dist/$name" || true
    else
        echo "Differs from the rebuild: $name" >&2
        differ=$((differ + 1))
    fi
done <"$downloads/SHA256SUMS"
[ "$differ" -eq 0 ] || { echo "$differ file(s) of the release differ from this source's build" >&2; exit 1; }
echo "Every rebuilt file of the release is the same, byte for byte ($unchecked not rebuilt here)."

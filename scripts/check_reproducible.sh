#!/usr/bin/env bash
# Proves that Palvrin's own files come out the same, byte for byte, from the
# same commit: builds the committed source twice from its source archive, in
# two folders of different depth, under different umasks and time zones and
# minutes apart, with the cached Qt for Windows, and compares the Debian
# package, palvrin.exe, the installer and the ZIP. When they differ, it shows
# diffoscope's account (whole in build/reproducible/) and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh diffoscope-minimal
PALVRIN_WINDOWS_QT=${PALVRIN_WINDOWS_QT:-$(scripts/windows-qt.sh)}
export PALVRIN_WINDOWS_QT

work=$PWD/build/reproducible
rm -rf "$work"
first=$work/first
second=$work/second/one/level/deeper

# build FOLDER UMASK TIME_ZONE
build() {
    mkdir -p "$1"
    git archive HEAD | (umask "$2" && tar -x -C "$1")
    if ! (cd "$1" && umask "$2" && export TZ=$3 \
        && scripts/package.sh deb && scripts/package.sh windows) >"$1.log" 2>&1; then
        tail -n 40 "$1.log"
        echo "Building in $1 failed; the whole log is $1.log" >&2
        exit 1
    fi
}
started=$SECONDS
build "$first" 022 UTC
build "$second" 002 Pacific/Kiritimati

status=0
for pattern in build/default/palvrin_*_amd64.deb build/windows/bin/palvrin.exe \
    build/windows/palvrin-*-win64.exe build/windows/palvrin-*-win64.zip; do
    a=$(echo "$first"/$pattern)
    b=$(echo "$second"/$pattern)
    if cmp -s "$a" "$b"; then
        echo "Same bytes: $(basename "$a") (sha256 $(sha256sum <"$a" | cut -c1-16)…)"
    else
        report=$work/$(basename "$a").diffoscope.txt
        diffoscope --text "$report" "$a" "$b" || true
        head -n 100 "$report"
        echo "Differs between two builds: $(basename "$a") (diffoscope's account: $report)" >&2
        status=1
    fi
done
echo "Built twice and compared in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
exit $status

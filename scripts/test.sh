#!/usr/bin/env bash
# Sets up what is missing, then, all headless: builds, checks and installs the
# Debian package, fuzzes the conversion, the reader of pasted HTML and the
# paste for a minute each, runs the test suite under AddressSanitizer and UBSan, does the whole Windows part (scripts/windows.sh:
# cross-build, every test under Wine, installer and ZIP), builds Palvrin's
# files twice and compares them (scripts/check_reproducible.sh), and runs the
# test suite as the program is built, whose summary closes the output; among
# it, the reading of pasted HTML held against Debian's Chromium (tests/browser).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang libclang-rt-dev chromium nodejs python3

echo "== Debian package: build, check, install, start"
mkdir -p build
if ! packaging/check_package.sh >build/package-check.log 2>&1; then
    tail -n 40 build/package-check.log
    echo "The package check failed; its whole output is in build/package-check.log." >&2
    exit 1
fi
grep -E '^ (Package|Version|Depends|Recommends|Section|Maintainer):|^lintian: |^The installed|: valid CycloneDX' build/package-check.log

cmake --preset fuzz
cmake --build --preset fuzz
# Runs a fuzzer for a minute; a slow input (over 2 s) fails the run as a
# crash does. New inputs go to build/fuzz/<name>-corpus; the seeds stay as
# they are.
fuzz() {
    local name=$1
    shift
    mkdir -p "build/fuzz/$name-corpus"
    if ! LSAN_OPTIONS=suppressions=fuzz/lsan.supp "build/fuzz/fuzz/fuzz_$name" -max_total_time=60 \
        -timeout=2 -print_final_stats=1 -artifact_prefix="build/fuzz/$name-" \
        "build/fuzz/$name-corpus" "$@" >"build/fuzz/$name.log" 2>&1; then
        tail -n 60 "build/fuzz/$name.log"
        echo "Fuzzing found a failure; the input is in build/fuzz/ ($name-crash-*, $name-timeout-*)." >&2
        exit 1
    fi
    tail -n 6 "build/fuzz/$name.log"
}
echo "== Fuzzing the conversion (60 s)"
fuzz conversion fuzz/corpus
echo "== Fuzzing the reader of pasted HTML (60 s)"
fuzz html fuzz/html_corpus tests/mail tests/tables
echo "== Fuzzing the paste into the notes editor (60 s)"
# Seeded with hostile HTML, the mail clients' HTML and the sheets', marked as
# HTML.
rm -rf build/fuzz/paste-seeds && mkdir -p build/fuzz/paste-seeds
for sample in tests/mail/*.html tests/tables/*.html; do
    { printf '\002'; cat "$sample"; } >"build/fuzz/paste-seeds/$(basename "$sample" .html)"
done
fuzz paste fuzz/paste_corpus build/fuzz/paste-seeds

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

echo "== Windows: cross-build, tests under Wine, installer and ZIP"
scripts/windows.sh

echo "== Reproducible: Palvrin's own files built twice and compared"
scripts/check_reproducible.sh

echo "== Tests"
cmake --preset test
cmake --build --preset test
ctest --preset test

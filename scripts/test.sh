#!/usr/bin/env bash
# Sets up what is missing, then, all headless: builds, checks and installs the
# Debian package, fuzzes the conversion for a minute, runs the test suite under
# AddressSanitizer and UBSan, does the whole Windows part (scripts/windows.sh:
# cross-build, every test under Wine, installer and ZIP), builds Palvrin's
# files twice and compares them (scripts/check_reproducible.sh), and runs the
# test suite as the program is built, whose summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh clang libclang-rt-dev

echo "== Debian package: build, check, install, start"
mkdir -p build
if ! packaging/check_package.sh >build/package-check.log 2>&1; then
    tail -n 40 build/package-check.log
    echo "The package check failed; its whole output is in build/package-check.log." >&2
    exit 1
fi
grep -E '^ (Package|Version|Depends|Recommends|Section|Maintainer):|^lintian: |^The installed|: valid CycloneDX' build/package-check.log

echo "== Fuzzing the conversion (60 s)"
cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus
# New inputs go to build/fuzz/corpus; fuzz/corpus holds the seeds and stays as it is.
if ! build/fuzz/fuzz/fuzz_markerlist -max_total_time=60 -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ build/fuzz/corpus fuzz/corpus >build/fuzz/fuzz.log 2>&1; then
    tail -n 60 build/fuzz/fuzz.log
    echo "Fuzzing found a failure; the input is in build/fuzz/ (crash-*)." >&2
    exit 1
fi
tail -n 6 build/fuzz/fuzz.log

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

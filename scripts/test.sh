#!/usr/bin/env bash
# Sets up what is missing, builds Palvrin with its tests and runs them all,
# headless.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset test
cmake --build --preset test
ctest --preset test

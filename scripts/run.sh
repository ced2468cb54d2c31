#!/usr/bin/env bash
# Sets up what is missing, builds Palvrin and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default
exec build/default/src/app/palvrin "$@"

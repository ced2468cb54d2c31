#!/usr/bin/env bash
# Renders the PNG icons from packaging/icons/palvrin.svg after a change to it.
set -euo pipefail
cd "$(dirname "$0")/icons"
../../scripts/setup.sh librsvg2-bin
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" palvrin.svg -o "palvrin-$size.png"
done

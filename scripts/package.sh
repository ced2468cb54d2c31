#!/usr/bin/env bash
# Builds Palvrin and makes what a user downloads, the same bytes for the same
# commit wherever and whenever it runs:
#   scripts/package.sh deb      the Debian package, in build/default/
#   scripts/package.sh windows  the installer and the ZIP, in build/windows/
#                               (needs PALVRIN_WINDOWS_QT: scripts/windows-qt.sh)
# File times come from the commit (SOURCE_DATE_EPOCH, unless it is set), and
# files are made under Debian's umask, 022.
set -euo pipefail
cd "$(dirname "$0")/.."

umask 022
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(scripts/source-date-epoch.sh)}
export SOURCE_DATE_EPOCH

case "${1:-}" in
deb)
    cmake --preset default
    cmake --build --preset default
    rm -f build/default/palvrin_*.deb
    (cd build/default && cpack -G DEB)
    ;;
windows)
    cmake --preset windows
    cmake --build --preset windows
    rm -f build/windows/palvrin-*-win64.*
    (cd build/windows && cpack -G "NSIS;ZIP")
    ;;
*)
    echo "Usage: scripts/package.sh deb|windows" >&2
    exit 2
    ;;
esac

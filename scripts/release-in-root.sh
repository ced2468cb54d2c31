#!/usr/bin/env bash
# Runs inside a clean Debian root that scripts/release.sh has made, in the
# source unpacked from the release's source archive, as root. Each task
# leaves what it made in /build/out:
#   deb      the Debian package, checked as the test command checks it
#   windows  the installer and the ZIP, with every Windows test under Wine
#   install  installs this Debian's package from /build/out in this bare root
#            and starts it
# and, for the build tasks, their bills of materials (*.cdx.json), what the
# root held (debian<N>.packages) and which Qt went into the Windows files
# (qt-source-version).
# Signing material, when there is any, is in /build/signing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=/build/out
debian=$(. /etc/os-release && echo "$VERSION_ID")

signing=/build/signing
# A real certificate's chain, and a time-stamp server over https, are checked
# against the certificate authorities that Debian ships.
[ -z "$(ls -A "$signing")" ] || scripts/setup.sh ca-certificates
if [ -f "$signing/cert.pem" ]; then
    export PALVRIN_SIGN_CERT=$signing/cert.pem PALVRIN_SIGN_KEY=$signing/key.pem
    [ ! -f "$signing/passphrase" ] || export PALVRIN_SIGN_PASS_FILE=$signing/passphrase
    [ ! -f "$signing/timestamp-url" ] || PALVRIN_SIGN_TIMESTAMP_URL=$(cat "$signing/timestamp-url")
    export PALVRIN_SIGN_TIMESTAMP_URL
fi
if [ -d "$signing/signatures" ]; then
    export PALVRIN_SIGNATURES=$signing/signatures
    [ ! -f "$signing/signatures-ca.pem" ] || export PALVRIN_SIGNATURES_CAFILE=$signing/signatures-ca.pem
fi

built=
for task; do
    case $task in
    deb)
        packaging/check_package.sh
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/default/CMakeCache.txt)
        cp build/default/palvrin_"$version"_amd64.deb "$out/palvrin_${version}_debian${debian}_amd64.deb"
        cp build/default/palvrin-debian.cdx.json "$out/debian$debian.cdx.json"
        built=1
        ;;
    windows)
        scripts/windows.sh
        cp build/windows/palvrin-*-win64.exe build/windows/palvrin-*-win64.zip "$out/"
        cp build/windows/palvrin-windows.cdx.json "$out/windows.cdx.json"
        qt=$(scripts/windows-qt.sh)
        cp "$qt/palvrin/qt-source-version" "$out/qt-source-version"
        built=1
        ;;
    install)
        packaging/check_installed.sh "$(echo "$out"/palvrin_*_debian"${debian}"_amd64.deb)"
        ;;
    *)
        echo "Unknown task: $task" >&2
        exit 2
        ;;
    esac
done

if [ -n "$built" ]; then
    (. /etc/os-release && echo "Debian $VERSION_ID ($VERSION_CODENAME)") >"$out/debian$debian.release"
    dpkg-query -W -f='${binary:Package} ${Version}\n' | LC_ALL=C sort >"$out/debian$debian.packages"
fi

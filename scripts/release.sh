#!/usr/bin/env bash
# Makes a release: every file a user downloads, built and checked as the
# test command builds and checks them, into dist/:
#   palvrin_<version>_debian<N>_amd64.deb  the Debian package, for the Debian this runs on
#   palvrin-<version>-win64.exe             the Windows installer
#   palvrin-<version>-win64.zip             the portable Windows program
#   palvrin-<version>.tar.gz                the committed source
#   SHA256SUMS                              the checksums of all four
# It refuses a tree with uncommitted changes, whose programs would not match
# the source archive; --allow-dirty makes them anyway.
# The Windows files are signed when PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY
# are set (see packaging/windows/sign.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

allow_dirty=
case "${1:-}" in
"") ;;
--allow-dirty) allow_dirty=1 ;;
*)
    echo "Usage: scripts/release.sh [--allow-dirty]" >&2
    exit 2
    ;;
esac
changes=$(git status --porcelain)
if [ -n "$changes" ] && [ -z "$allow_dirty" ]; then
    echo "$changes"
    echo "Uncommitted changes: commit them first, or pass --allow-dirty." >&2
    exit 1
fi

started=$SECONDS
echo "== Debian package"
packaging/check_package.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/default/CMakeCache.txt)
deb=$(echo build/default/palvrin_"$version"_*.deb)

echo "== Windows installer and ZIP"
scripts/windows.sh

rm -rf dist && mkdir dist
debian=$(. /etc/os-release && echo "$VERSION_ID")
cp "$deb" "dist/$(basename "$deb" | sed "s/_${version}_/_${version}_debian${debian}_/")"
cp build/windows/palvrin-"$version"-win64.exe build/windows/palvrin-"$version"-win64.zip dist/
# gzip -n: no name or time in the archive's header. git's own gzip gives
# other bytes from one git version to the next.
git archive --format=tar --prefix="palvrin-$version/" HEAD | gzip -9n >"dist/palvrin-$version.tar.gz"
(cd dist && LC_ALL=C sha256sum -- *.deb *.exe *.zip *.tar.gz | LC_ALL=C sort -k 2 >SHA256SUMS \
    && sha256sum --quiet -c SHA256SUMS)

echo "== Palvrin $version, in dist/ after $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
ls -l dist
[ -z "$changes" ] || echo "Made from a tree with uncommitted changes: the programs may differ from the source archive."
if [ -n "${PALVRIN_SIGNATURES:-}" ]; then
    echo "Windows files carry the signatures in $PALVRIN_SIGNATURES."
elif [ -n "${PALVRIN_SIGN_CERT:-}" ]; then
    echo "Windows files signed by $(openssl x509 -noout -subject -in "$PALVRIN_SIGN_CERT" | sed 's/^subject=//')."
else
    echo "Windows files not signed: PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY are unset."
fi

#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: the
# desktop entry, the AppStream metainfo and the manual page validate, the
# package holds what a desktop needs, Debian's lintian finds no error and no
# warning in it, and it installs, starts and closes cleanly
# (packaging/check_installed.sh). Its bill of materials, the package and the
# packages it depends on as this Debian resolves them, is written beside it
# and checked against CycloneDX's schema.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh dpkg-dev file desktop-file-utils appstream lintian man-db groff-base python3 \
    python3-jsonschema
scripts/package.sh deb

desktop-file-validate packaging/palvrin.desktop
# Palvrin has no homepage yet. AppStream 1.0 warns about that and so fails
# validation; that one warning is let through, everything else fails.
validation=$(appstreamcli validate --no-net build/default/packaging/org.palvrin.Palvrin.metainfo.xml 2>&1 || true)
echo "$validation"
if grep -E '^[EW]: ' <<<"$validation" | grep -qv ': url-homepage-missing$'; then
    echo "The AppStream metainfo does not validate" >&2
    exit 1
fi

# As lintian reads it: every warning groff gives fails.
man_warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z build/default/packaging/palvrin.1.gz 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "$man_warnings"; echo "The manual page has warnings" >&2; exit 1; }

deb=$(echo build/default/palvrin_*.deb)
dpkg-deb --info "$deb"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for path in ./usr/bin/palvrin \
    ./usr/share/applications/palvrin.desktop \
    ./usr/share/icons/hicolor/scalable/apps/palvrin.svg \
    ./usr/share/icons/hicolor/16x16/apps/palvrin.png \
    ./usr/share/icons/hicolor/256x256/apps/palvrin.png \
    ./usr/share/metainfo/org.palvrin.Palvrin.metainfo.xml \
    ./usr/share/man/man1/palvrin.1.gz \
    ./usr/share/doc/palvrin/copyright \
    ./usr/share/doc/palvrin/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || { echo "Missing from the package: $path" >&2; exit 1; }
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/default/CMakeCache.txt)
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || { echo "Package version is not $version" >&2; exit 1; }
grep -q 'libqt6widgets6' <<<"$(dpkg-deb --field "$deb" Depends)" \
    || { echo "Depends lacks the Qt libraries the program links" >&2; exit 1; }
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/palvrin/changelog.gz \
    | gzip -d | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] \
    || { echo "The changelog's latest entry is $changelog_version, not $version" >&2; exit 1; }

lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no error and no warning ($(lintian --version))"

packaging/check_installed.sh "$deb"

python3 packaging/sbom.py deb "$deb" build/default/palvrin-debian.cdx.json
python3 packaging/sbom.py check build/default/palvrin-debian.cdx.json

#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: the
# desktop entry and the AppStream metainfo validate, the package holds what a
# desktop needs, it installs with its dependencies, and the installed program
# starts on a virtual display and exits cleanly when its window is closed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh dpkg-dev file desktop-file-utils appstream xvfb xdotool python3
cmake --preset default
cmake --build --preset default

desktop-file-validate packaging/palvrin.desktop
# Palvrin has no homepage yet. AppStream 1.0 warns about that and so fails
# validation; that one warning is let through, everything else fails.
validation=$(appstreamcli validate --no-net build/default/packaging/org.palvrin.Palvrin.metainfo.xml 2>&1 || true)
echo "$validation"
if grep -E '^[EW]: ' <<<"$validation" | grep -qv ': url-homepage-missing$'; then
    echo "The AppStream metainfo does not validate" >&2
    exit 1
fi

rm -f build/default/palvrin_*.deb
(cd build/default && cpack -G DEB)
deb=$(echo build/default/palvrin_*.deb)
dpkg-deb --info "$deb"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for path in ./usr/bin/palvrin \
    ./usr/share/applications/palvrin.desktop \
    ./usr/share/icons/hicolor/scalable/apps/palvrin.svg \
    ./usr/share/icons/hicolor/16x16/apps/palvrin.png \
    ./usr/share/icons/hicolor/256x256/apps/palvrin.png \
    ./usr/share/metainfo/org.palvrin.Palvrin.metainfo.xml; do
    grep -qxF "$path" <<<"$contents" || { echo "Missing from the package: $path" >&2; exit 1; }
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/default/CMakeCache.txt)
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || { echo "Package version is not $version" >&2; exit 1; }
grep -q 'libqt6widgets6' <<<"$(dpkg-deb --field "$deb" Depends)" \
    || { echo "Depends lacks the Qt libraries the program links" >&2; exit 1; }

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$deb"

source scripts/virtual_display.sh

/usr/bin/palvrin &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --classname '^palvrin$' | head -n 1)
python3 packaging/close_window.py "$window"
status=0
timeout 20 tail --pid="$app" -f /dev/null || { kill "$app"; echo "Palvrin did not exit when its window was closed" >&2; exit 1; }
wait "$app" || status=$?
[ "$status" -eq 0 ] || { echo "Palvrin exited with status $status" >&2; exit 1; }
echo "The installed Palvrin started and exited cleanly when its window was closed."

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y palvrin

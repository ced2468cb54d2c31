#!/usr/bin/env bash
# Palvrin for Windows, from Debian: sets up what is missing, builds Qt for
# Windows once (kept in ~/.cache/palvrin), cross-builds Palvrin with MinGW-w64,
# runs every test under Wine, makes the installer and the portable ZIP in
# build/windows/, then installs, starts, closes and uninstalls them under Wine,
# and proves their signing with a throwaway certificate. With
# PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY set, the installer and the ZIP in
# build/windows/ are signed (packaging/windows/sign.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh g++-mingw-w64-x86-64-posix wine64 fonts-wine nsis icoutils qt6-base-dev-tools \
    qt6-documentation-tools liblnk-utils librsvg2-bin imagemagick osslsigncode openssl dpkg-dev perl xz-utils xvfb xdotool python3 python3-xlib python3-jsonschema inotify-tools \
    strip-nondeterminism

started=$SECONDS
PALVRIN_WINDOWS_QT=$(scripts/windows-qt.sh)
export PALVRIN_WINDOWS_QT
echo "Qt for Windows: $PALVRIN_WINDOWS_QT"

scripts/package.sh windows

# A real Windows program: no console window, our icon, version information,
# and a manifest that declares what Windows needs to know of it.
exe=build/windows/bin/palvrin.exe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
headers=$(x86_64-w64-mingw32-objdump -p "$exe") # whole, so grep -q can't cut the pipe
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" \
    || { echo "palvrin.exe is not a Windows GUI program" >&2; exit 1; }
[ "$(wrestool --list --type=group_icon "$exe" | wc -l)" -eq 1 ] \
    || { echo "palvrin.exe has no icon" >&2; exit 1; }
version_info=$(wrestool --raw --extract --type=version "$exe" | tr -d '\0')
for field in "ProductNamePalvrin" "ProductVersion$version" "FileVersion$version"; do
    grep -qa "$field" <<<"$version_info" \
        || { echo "palvrin.exe lacks $field in its version information" >&2; exit 1; }
done
[ "$(wrestool --list --type=24 "$exe" | wc -l)" -eq 1 ] \
    || { echo "palvrin.exe has no application manifest" >&2; exit 1; }
manifest=$(wrestool --raw --extract --type=24 "$exe" | tr -s ' \n' ' ')
for entry in "name=\"org.palvrin.Palvrin\" version=\"$version.0\"" \
    'requestedExecutionLevel level="asInvoker"' \
    'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    '>true</longPathAware>' '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>' \
    'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; do
    grep -qF "$entry" <<<"$manifest" \
        || { echo "palvrin.exe's manifest lacks $entry" >&2; exit 1; }
done

# Its bill of materials names every DLL that ships.
python3 packaging/sbom.py check build/windows/palvrin-windows.cdx.json --zip "build/windows/palvrin-$version-win64.zip"

echo "== Tests under Wine"
# A display for the test that pastes through Windows' own clipboard.
source scripts/virtual_display.sh
ctest --preset windows

echo "== Installer and portable ZIP"
ls -l build/windows/palvrin-*-win64.*
packaging/windows/check_install.sh
echo "== Signing, with a throwaway certificate"
packaging/windows/check_signing.sh
echo "Windows part done in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"

#!/usr/bin/env bash
# Walks through the Windows installer and uninstaller under Wine on a virtual
# display and captures every page, into build/windows/installer-pages/; the
# welcome page also becomes docs/installer.png. Expects scripts/windows.sh to
# have made the installer.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh xvfb xdotool python3-xlib imagemagick

installer=$(echo build/windows/palvrin-*-win64.exe)
[ -f "$installer" ] || { echo "No installer in build/windows/; run scripts/windows.sh" >&2; exit 1; }
pages=build/windows/installer-pages
rm -rf "$pages" && mkdir -p "$pages"

source scripts/virtual_display.sh
export PALVRIN_WINEPREFIX=$PWD/build/wine-screenshots
rm -rf "$PALVRIN_WINEPREFIX"
wine=scripts/wine.sh
"$wine" cmd /c exit # makes the prefix first: that alone takes a while

# Captures the wizard's window under its page number and name, then presses
# the key that goes on.
capture() {
    local title=$1 name=$2 key=$3 window
    window=$(scripts/xwindow.py wait --timeout 120 "$title")
    sleep 1.5 # the page draws itself
    import -window "$window" "$pages/$name.png"
    echo "$pages/$name.png"
    [ -z "$key" ] || xdotool key --window "$window" "$key"
}

"$wine" "$installer" &
setup=$!
capture 'Palvrin Setup' 1-welcome Return
capture 'Palvrin Setup' 2-licence Return
capture 'Palvrin Setup' 3-folder Return
capture 'Palvrin Setup' 4-start-menu Return
sleep 5 # installing
capture 'Palvrin Setup' 5-finish Return
wait "$setup"

"$wine" "$PALVRIN_WINEPREFIX/drive_c/Program Files/Palvrin/Uninstall.exe" &
uninstall=$!
capture 'Palvrin Uninstall' 6-uninstall-confirm Return
sleep 3 # uninstalling
capture 'Palvrin Uninstall' 7-uninstall-done Return
wait "$uninstall"
# The uninstaller runs on as a copy of itself: wait for it to end.
WINEPREFIX=$PALVRIN_WINEPREFIX timeout 60 /usr/lib/wine/wineserver -w

cp "$pages/1-welcome.png" docs/installer.png
echo "Wrote docs/installer.png"

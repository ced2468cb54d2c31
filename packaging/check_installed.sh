#!/usr/bin/env bash
# Installs a Palvrin package with apt, as a user would, with whatever it
# depends on; starts the installed program on a virtual display; checks that
# its window appears and that it exits cleanly when the window is closed;
# then removes the package.
#   usage: packaging/check_installed.sh PACKAGE.deb
set -euo pipefail
[ $# -eq 1 ] || { echo "Usage: packaging/check_installed.sh PACKAGE.deb" >&2; exit 2; }
deb=$(realpath "$1")
cd "$(dirname "$0")/.."

scripts/setup.sh xvfb python3 python3-xlib

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"

source scripts/virtual_display.sh

/usr/bin/palvrin &
app=$!
window=$(scripts/xwindow.py wait --timeout 20 --pid "$app" --class '^palvrin$') \
    || { kill "$app"; echo "No Palvrin window appeared" >&2; exit 1; }
scripts/xwindow.py close "$window"
status=0
timeout 20 tail --pid="$app" -f /dev/null || { kill "$app"; echo "Palvrin did not exit when its window was closed" >&2; exit 1; }
wait "$app" || status=$?
[ "$status" -eq 0 ] || { echo "Palvrin exited with status $status" >&2; exit 1; }
echo "The installed Palvrin started and exited cleanly when its window was closed."

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y palvrin

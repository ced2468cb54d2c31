#!/usr/bin/env bash
# Makes docs/screenshot.png: starts the real program on a virtual X display,
# types a few notes into it (one written with another delimiter, one with a
# timecode Media Composer can't read), rests the pointer on the dropped note
# and captures the window with its tooltip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh xvfb xdotool python3-xlib imagemagick
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

source scripts/virtual_display.sh

build/default/src/app/palvrin &
app=$!
window=$(scripts/xwindow.py wait --pid "$app" --class '^palvrin$')
xdotool windowsize "$window" 720 420 # room for the tooltip
sleep 1

notes=(
    "Hi all, notes from today's review below:"
    "01:00:04:12 | Trim the head, start on the wide"
    "01:02:17:03 | Grade: warmer | less red in the skin"
    "01:05:40:20 - Dip in the music, bring up the dialogue"
    "01:09:02:70 | Hold two seconds longer before the cut"
    ""
    "Thanks, Sam"
)
xdotool mousemove --window "$window" 300 100 click 1
for i in "${!notes[@]}"; do
    [ "$i" -eq 0 ] || xdotool key Return
    [ -z "${notes[$i]}" ] || xdotool type --delay 2 "${notes[$i]}"
done
sleep 1

# The tooltip is a window of its own, so the screen is captured where the
# window is.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 60 92
sleep 2
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/screenshot.png
kill "$app"
echo "Wrote docs/screenshot.png"

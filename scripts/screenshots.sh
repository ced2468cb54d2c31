#!/usr/bin/env bash
# Makes the README's pictures of the window from the real program, each with
# the same review mail (docs/review-mail.txt) pasted into it and the pointer
# resting on a note that gives no marker:
#   docs/screenshot.png: Palvrin on Linux, as it starts.
#   docs/marks-linux.png: Palvrin on a virtual X display as it starts, light;
#     in a dark palette (tests/marks_pictures, no tooltip); and under Qt's KDE
#     theme reading a Breeze Dark kdeglobals, as on a KDE desktop.
#   docs/marks-windows.png: Palvrin for Windows under Wine, in Windows' light
#     and dark modes, and in the KDE-like palette (marks_pictures.exe).
#   docs/fixes-linux.png, docs/fixes-windows.png: the context menu over a
#     flagged line, and the notes once each line's fix has been chosen.
#   docs/second-pass-linux.png, docs/second-pass-windows.png: a second mail
#     (docs/second-pass-mail.txt) with a mark of each kind the first lacks,
#     and the menu over its note after "Also at".
#   docs/question-linux.png, docs/question-windows.png: the question before
#     saving, over that mail.
#   docs/sheet-linux.png, docs/sheet-windows.png: rows copied from a sheet
#     (Google Sheets' clipboard on Linux, Excel's under Wine, from
#     tests/tables/) pasted as HTML, then a review platform's comments as CSV
#     (docs/sheet-comments.csv) with the menu over a row, and the notes once
#     every row is a note line.
#   docs/rates-linux.png, docs/rates-windows.png: a mail (docs/rates-mail.txt)
#     checked at 25 and at 29.97 drop frame, the rate chosen from the
#     keyboard, the pointer on a timecode the rate lacks.
# Expects scripts/windows.sh to have built Palvrin for Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh xvfb xdotool xclip python3-xlib imagemagick
[ -x build/windows/bin/palvrin.exe ] || { echo "No build/windows/; run scripts/windows.sh" >&2; exit 1; }
cmake --preset default >/dev/null && cmake --build --preset default >/dev/null
cmake --preset test >/dev/null && cmake --build --preset test --target marks_pictures >/dev/null

out=build/marks-pictures
rm -rf "$out" && mkdir -p "$out"
source scripts/virtual_display.sh

# Pastes the mail into the window, rests the pointer on its sixth line and
# captures the window, tooltip and all (the tooltip is a window of its own).
shoot() {
    local window=$1 file=$2 line_height
    xdotool windowsize "$window" 760 560
    sleep 1.5
    xdotool mousemove --window "$window" 300 150 click 1
    xclip -selection clipboard -in docs/review-mail.txt
    xdotool key --window "$window" ctrl+v
    sleep 1.5 # the count under the notes follows once typing has paused
    line_height=${3:-14}
    xdotool mousemove --window "$window" 90 $((38 + 5 * line_height + line_height / 2))
    sleep 2.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$file"
    echo "$file"
}

# Right-clicks the line (counted from 0) of the mail pasted by shoot.
right_click() {
    local window=$1 line=$2 line_height=$3
    xdotool mousemove --window "$window" 150 $((38 + line * line_height + line_height / 2)) click 3
    sleep 1.5
}

# Then the context menu over the bulleted note, and the notes after a fix
# from the menu on each line that has one, from the bottom up so that the
# lines above stay where they are: the signature deleted, "At" taken away,
# both bullets at once (the menu's second item), the en dash, "TC", and the
# wrapped note joined. Each picture is the window and the menu over it.
shoot_fixes() {
    local window=$1 system=$2 line_height=${3:-14}
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" 700 250 # the tooltip goes
    sleep 1
    right_click "$window" 7 "$line_height"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-menu.png"
    xdotool key Escape
    sleep 0.5
    for fix in 13:1 9:1 8:2 6:1 5:1 2:1; do
        right_click "$window" "${fix%:*}" "$line_height"
        for _ in $(seq "${fix#*:}"); do xdotool key Down; sleep 0.2; done
        xdotool key Return
        sleep 0.8
    done
    xdotool mousemove --window "$window" 700 250
    sleep 1.5
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-fixed.png"
}

# The second mail in place of the first, the pointer on its TAB; then the
# button, pressed from the keyboard, and the question it asks, answered with
# Go back.
shoot_question() {
    local window=$1 system=$2 line_height=${3:-14}
    xdotool mousemove --window "$window" 300 150 click 1
    xdotool key --window "$window" ctrl+a
    xclip -selection clipboard -in docs/second-pass-mail.txt
    xdotool key --window "$window" ctrl+v
    sleep 1.5
    xdotool mousemove --window "$window" 160 $((38 + 4 * line_height + line_height / 2))
    sleep 2.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-second-pass.png"
    xdotool mousemove --window "$window" 700 250
    sleep 1
    right_click "$window" 7 "$line_height" # "Also at 01:08:00:00 …"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-prefix-menu.png"
    xdotool key Escape
    sleep 0.5
    xdotool key --window "$window" Tab Tab Tab Tab Tab space
    sleep 2
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-question.png"
    xdotool key Return
    sleep 1
}

# In place of the notes: a sheet's rows as the clipboard brings them, as
# HTML, then the CSV below a blank line; the menu over the CSV's first row,
# and the notes after its second item, every row at once.
shoot_sheet() {
    local window=$1 system=$2 sheet=$3 line_height=${4:-14}
    xdotool mousemove --window "$window" 300 150 click 1
    xdotool key --window "$window" ctrl+a Delete
    xclip -selection clipboard -t text/html -in "$sheet"
    sleep 0.5
    xdotool key --window "$window" ctrl+v
    sleep 1
    xdotool key --window "$window" ctrl+End Return Return
    xclip -selection clipboard -in docs/sheet-comments.csv
    sleep 0.5
    xdotool key --window "$window" ctrl+v
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    right_click "$window" 6 "$line_height"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-sheet-menu.png"
    xdotool key Down Down Return
    sleep 0.8
    xdotool mousemove --window "$window" 700 250
    sleep 1.5
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$system-sheet-rows.png"
}

# In place of the notes: the mail of ranges and drop frame; Tab down to the
# Frame Rate list, and Down to 25, then once more to 29.97 drop frame, each
# with the pointer on the line of a timecode the rate lacks.
shoot_rates() {
    local window=$1 system=$2 line_height=${3:-14}
    xdotool mousemove --window "$window" 300 150 click 1
    xdotool key --window "$window" ctrl+a Delete
    xclip -selection clipboard -in docs/rates-mail.txt
    sleep 0.5
    xdotool key --window "$window" ctrl+v
    sleep 0.5
    xdotool key --window "$window" Tab Tab Tab Tab Down Down Down
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local rate line
    for rate in 25:7 29.97-drop-frame:6; do
        line=${rate#*:}
        xdotool mousemove --window "$window" 700 250
        sleep 1.5
        xdotool mousemove --window "$window" 60 $((38 + line * line_height + line_height / 2))
        sleep 2.5
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
            "$out/$system-rate-${rate%:*}.png"
        xdotool key --window "$window" Down
    done
}

# Linux, light, as Palvrin starts on a desktop without a theme of Qt's.
env -u XDG_CURRENT_DESKTOP build/default/src/app/palvrin &
app=$!
window=$(scripts/xwindow.py wait --pid "$app" --class '^palvrin$')
shoot "$window" "$out/linux-light.png"
shoot_fixes "$window" linux
shoot_question "$window" linux
shoot_sheet "$window" linux tests/tables/google_sheets.html
shoot_rates "$window" linux
kill "$app"

# Linux, Breeze Dark as a KDE Plasma desktop gives it: Qt's KDE theme reads the
# colours from kdeglobals, which names no colour for placeholder text.
mkdir -p "$out/kde-config"
cat >"$out/kde-config/kdeglobals" <<'KDE'
[General]
ColorScheme=BreezeDark

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
KDE
XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$PWD/$out/kde-config \
    build/default/src/app/palvrin &
app=$!
shoot "$(scripts/xwindow.py wait --pid "$app" --class '^palvrin$')" "$out/linux-kde.png"
kill "$app"

QT_QPA_PLATFORM=offscreen build/test/tests/marks_pictures docs/review-mail.txt "$out" >/dev/null
mv "$out/marks-dark.png" "$out/linux-dark.png"

# Windows, under a Wine prefix of its own, light, then dark as Windows' own
# setting for apps makes it.
export PALVRIN_WINEPREFIX=$PWD/build/wine-pictures
rm -rf "$PALVRIN_WINEPREFIX"
wine=scripts/wine.sh
"$wine" cmd /c exit # makes the prefix first: that alone takes a while
"$wine" build/windows/bin/palvrin.exe &
app=$!
window=$(scripts/xwindow.py wait --timeout 60 '^Palvrin$')
shoot "$window" "$out/windows-light.png" 13
shoot_fixes "$window" windows 14
shoot_question "$window" windows 14
shoot_sheet "$window" windows tests/tables/excel.html 14
shoot_rates "$window" windows 14
kill "$app"
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null
"$wine" build/windows/bin/palvrin.exe -platform windows:darkmode=2 &
app=$!
shoot "$(scripts/xwindow.py wait --timeout 60 '^Palvrin$')" "$out/windows-dark.png" 13
kill "$app"
"$wine" build/windows/bin/marks_pictures.exe 'Z:'"${PWD//\//\\}"'\docs\review-mail.txt' \
    'Z:'"${PWD//\//\\}"'\'"${out//\//\\}" >/dev/null
mv "$out/marks-kde.png" "$out/windows-kde.png"
WINEPREFIX=$PALVRIN_WINEPREFIX timeout 60 /usr/lib/wine/wineserver -k || true

for system in linux windows; do
    convert "$out/$system-light.png" "$out/$system-dark.png" "$out/$system-kde.png" \
        -background '#808080' -splice 0x8 -append -chop 0x8 -strip "docs/marks-$system.png"
    echo "docs/marks-$system.png"
done
# Two pictures side by side, a grey gap between them.
beside() {
    convert "$1" "$2" -background '#808080' -splice 8x0 +append -chop 8x0 -strip "$3"
    echo "$3"
}
for system in linux windows; do
    beside "$out/$system-menu.png" "$out/$system-fixed.png" "docs/fixes-$system.png"
    beside "$out/$system-second-pass.png" "$out/$system-prefix-menu.png" \
        "docs/second-pass-$system.png"
    convert "$out/$system-question.png" -strip "docs/question-$system.png"
    echo "docs/second-pass-$system.png docs/question-$system.png"
    beside "$out/$system-sheet-menu.png" "$out/$system-sheet-rows.png" "docs/sheet-$system.png"
    beside "$out/$system-rate-25.png" "$out/$system-rate-29.97-drop-frame.png" \
        "docs/rates-$system.png"
done
convert "$out/linux-light.png" -strip docs/screenshot.png
echo docs/screenshot.png

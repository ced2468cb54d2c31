#!/usr/bin/env bash
# Checks the Windows installer and the portable ZIP as a user meets them,
# under Wine on a virtual display: a silent install puts the program, its
# DLLs and plugins under Program Files with a Start-menu shortcut; the
# installed program starts and exits with status 0 when its window is
# closed; the licences of everything that ships are beside it; started from
# its shortcut, it saves the worked example into the user's profile folder;
# the uninstaller removes all of it. Then the same start and close
# from the ZIP unpacked into a folder of its own.
#   check_install.sh [--signed-by CERT] [FOLDER]
# FOLDER holds the installer and the ZIP (default build/windows). With
# --signed-by, the installer and the palvrin.exe that it installs and that
# the ZIP holds must carry a signature that verifies against CERT.
set -euo pipefail
signer=
if [ "${1:-}" = --signed-by ]; then
    signer=$(realpath "$2")
    shift 2
fi
folder=${1:+$(realpath "$1")}
cd "$(dirname "$0")/../.."
folder=${folder:-$PWD/build/windows}

installer=$(echo "$folder"/palvrin-*-win64.exe)
zip=$(echo "$folder"/palvrin-*-win64.zip)
[ -f "$installer" ] && [ -f "$zip" ] || { echo "No installer or ZIP in $folder" >&2; exit 1; }

source scripts/virtual_display.sh
wine=scripts/wine.sh
# A Wine prefix of its own, new for every run: an install that a failed run
# left behind makes the installer ask about it, and no /S answers that.
prefix=$PWD/build/wine-install
export PALVRIN_WINEPREFIX=$prefix
# Wine's server outlives the programs by a few seconds and writes the
# registry into the prefix as it ends: an earlier run's is stopped first.
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$prefix"
installed="$prefix/drive_c/Program Files/Palvrin"

fail() {
    echo "$*" >&2
    exit 1
}

# Closes the window as the close button does and waits for its program to
# end. On a busy machine Wine now and then lets a close go by unanswered: it
# asks again while the window stays, but not sooner, as Wine ends a program
# that answers a second close slowly as a hung one (status 137).
close_and_wait() {
    local window=$1 app=$2 ask
    for ask in 1 2 3; do
        scripts/xwindow.py close "$window"
        scripts/xwindow.py gone --timeout 20 '^Palvrin$' && break
    done
    timeout 120 tail --pid="$app" -f /dev/null
}

# Starts the program, waits for its window, closes it as the close button
# does and requires exit status 0.
start_and_close() {
    "$wine" "$1" &
    local app=$!
    local window
    window=$(scripts/xwindow.py wait --timeout 60 '^Palvrin$') \
        || { kill "$app"; fail "No Palvrin window appeared for $1"; }
    close_and_wait "$window" "$app" \
        || { kill "$app"; fail "$1 did not exit when its window was closed"; }
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "$1 exited with status $status"
    echo "Started and closed with status 0: $1"
}

# What a user does first, from the Start menu: the shortcut, opened through
# the shell, starts Palvrin in the user's profile folder; the worked example
# typed in, the button pressed and the proposed name taken, the list lands
# there, byte for byte, with CR LF between its lines.
save_from_the_start_menu() {
    local working
    working=$(lnkinfo "$shortcut" | sed -n 's/^[[:space:]]*Working directory[[:space:]]*: //p')
    [ "$working" = '%USERPROFILE%' ] || fail "The shortcut starts in '$working', not in %USERPROFILE%"

    local profile="$prefix/drive_c/users/$(id -un)"
    local saved="$profile/avid_marker_list.txt"
    rm -f "$saved"
    # The shell hands the shortcut on and returns; Palvrin runs on its own.
    "$wine" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Palvrin\Palvrin.lnk'
    local window app
    window=$(scripts/xwindow.py wait --timeout 60 '^Palvrin$') \
        || fail "No Palvrin window appeared from the Start-menu shortcut"
    app=$(xdotool getwindowpid "$window")
    timeout 30 xdotool windowfocus --sync "$window" \
        || { kill "$app"; fail "Palvrin's window did not take the keyboard focus"; }
    local note first=1
    for note in "Hi all, notes below:" "01:02:03:04 | Trim the head" \
        "01:05:00:12 | Grade: warmer | less red" "Thanks"; do
        [ "$first" ] || xdotool key Return
        first=
        xdotool type --delay 5 "$note"
    done
    local stamp
    stamp=$(date +%y%m%d)
    xdotool key Tab Tab Tab Tab Tab space # down the form to the button, and press it
    scripts/xwindow.py wait --timeout 30 '^Save Marker List$' >/dev/null \
        || { kill "$app"; fail "No save dialog opened"; }
    xdotool key Return # the proposed name
    scripts/xwindow.py wait --timeout 30 '^Success$' >/dev/null \
        || { kill "$app"; fail "No success box after saving"; }
    xdotool key Return
    # A window closes only once its message box has gone.
    scripts/xwindow.py gone --timeout 30 '^Success$' \
        || { kill "$app"; fail "The success box did not close"; }
    close_and_wait "$window" "$app" || { kill "$app"; fail "Palvrin did not exit"; }

    [ ! -e "$installed/avid_marker_list.txt" ] || fail "Palvrin saved into Program Files"
    local expected
    expected=$(printf '%s_Notes\t01:02:03:04\tV1\twhite\tTrim the head\t1\r\n%s_Notes\t01:05:00:12\tV1\twhite\tGrade: warmer | less red\t1' \
        "$stamp" "$stamp" | od -An -c)
    [ -f "$saved" ] || fail "The list is not in the user's profile folder"
    [ "$(od -An -c "$saved")" = "$expected" ] || { od -c "$saved"; fail "The list saved from the Start menu is not as expected"; }
    echo "Started from the Start menu in %USERPROFILE%; saved there, byte for byte: ${saved#"$prefix/drive_c/"}"
}

# The licences beside palvrin.exe: ours, Qt's with its source and the notices
# of the third-party code in its DLLs, the MinGW runtime's; and every DLL
# that ships is named in the overview with the file that holds its licence.
check_licenses() {
    local folder=$1 file dll
    for file in LICENSE.txt licenses/README.txt licenses/LGPL-3.0.txt licenses/GPL-3.0.txt \
        licenses/Qt-source.txt licenses/Qt-third-party.txt; do
        [ -s "$folder/$file" ] || fail "No $file beside palvrin.exe in $folder"
    done
    grep -q 'MIT License' "$folder/LICENSE.txt" || fail "LICENSE.txt is not Palvrin's MIT licence"
    grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$folder/licenses/LGPL-3.0.txt" \
        || fail "licenses/LGPL-3.0.txt is not the LGPL"
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$folder/licenses/GPL-3.0.txt" \
        || fail "licenses/GPL-3.0.txt is not the GPL"
    grep -q 'apt-get source qt6-base=' "$folder/licenses/Qt-source.txt" \
        || fail "licenses/Qt-source.txt does not name the Qt source"
    grep -qi 'GCC Runtime Library Exception' "$folder"/licenses/gcc-*.txt \
        || fail "No GCC Runtime Library Exception in licenses/"
    grep -q 'winpthreads' "$folder"/licenses/mingw-w64-*.txt || fail "No winpthreads licence in licenses/"
    # The libraries our Qt build bundles must have been found in the DLLs'
    # sources; each notice's heading stands between two rules of 78 "=".
    local headings
    headings=$(grep -A1 -E $'^={78}\r?$' "$folder/licenses/Qt-third-party.txt")
    for name in zlib PCRE2 HarfBuzz libpng; do
        grep -qi "$name" <<<"$headings" || fail "licenses/Qt-third-party.txt has no notice for $name"
    done
    # FreeType's font engine and md4c are left out of our Qt build
    # (scripts/windows-qt.sh): a notice for either means it is back. Qt's own
    # anti-aliasing rasterizer, derived from FreeType's, stays in any Qt.
    ! grep -qiE $'^(Freetype 2|MD4C)( |\r?$)' <<<"$headings" \
        || fail "licenses/Qt-third-party.txt has a notice for FreeType or md4c"
    # Their code in a DLL says so whatever the notices say: FreeType names
    # itself in its strings, Qt6Gui.dll exports the Markdown reader by name.
    ! grep -laiF freetype "$folder"/*.dll "$folder"/*/*.dll || fail "FreeType is in the DLLs above"
    ! grep -qaF QTextMarkdownImporter "$folder/Qt6Gui.dll" || fail "Qt6Gui.dll has the Markdown reader"
    while IFS= read -r dll; do
        grep -qF "$(basename "$dll")" "$folder/licenses/README.txt" \
            || fail "licenses/README.txt does not name $dll"
    done < <(cd "$folder" && find . -name '*.dll')
    grep -qxF $'Palvrin for Windows: what ships, and under which licence\r' "$folder/licenses/README.txt" \
        || fail "licenses/README.txt does not have Windows line ends"
    echo "Licences in place: $(cd "$folder" && find LICENSE.txt licenses -type f | sort | tr '\n' ' ')"
}

# With --signed-by: the file's signature verifies against the signer's
# certificate.
check_signature() {
    [ -n "$signer" ] || return 0
    local report
    report=$(osslsigncode verify -CAfile "$signer" -in "$1" 2>&1) \
        || { echo "$report"; fail "The signature of $1 does not verify"; }
    echo "Signature verifies: $(basename "$1")"
}

# Waits until no file matches, as the uninstaller works on after it returns.
wait_until_gone() {
    for _ in $(seq 60); do
        [ -e "$1" ] || return 0
        sleep 0.5
    done
    fail "Still there after uninstalling: $1"
}

check_signature "$installer"
"$wine" "$installer" /S
for file in palvrin.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "Not installed: Program Files/Palvrin/$file"
done
compgen -G "$installed/styles/*.dll" >/dev/null || fail "No Windows style installed"
shortcut=$(find "$prefix/drive_c" -path '*Start Menu/Programs/Palvrin/Palvrin.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "No Start-menu shortcut named Palvrin"
echo "Installed: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"
echo "Shortcut: ${shortcut#"$prefix/drive_c/"}"
check_licenses "$installed"
check_signature "$installed/palvrin.exe"

start_and_close 'C:\Program Files\Palvrin\palvrin.exe'
save_from_the_start_menu

"$wine" "$installed/Uninstall.exe" /S
wait_until_gone "$installed/licenses"
wait_until_gone "$installed/LICENSE.txt"
wait_until_gone "$installed"
wait_until_gone "$shortcut"
echo "Uninstalled: Program Files/Palvrin, with the licences, and the shortcut are gone"

unpacked=$(mktemp -d "$prefix/drive_c/Portable – Palvrin XXXX")
cmake -E chdir "$unpacked" cmake -E tar xf "$zip"
program=$(find "$unpacked" -name palvrin.exe)
[ -n "$program" ] || fail "No palvrin.exe in the ZIP"
check_signature "$program"
check_licenses "$(dirname "$program")"
start_and_close "$program"
rm -rf "$unpacked"
WINEPREFIX=$prefix /usr/lib/wine/wineserver -w

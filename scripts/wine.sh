#!/usr/bin/env bash
# Runs a Windows program under Wine, in Palvrin's own Wine prefix (never the
# user's ~/.wine), without Wine's first-run prompts, and returns its exit
# status. CTest runs the cross-built tests through it.
# PALVRIN_WINEPREFIX moves the prefix (default: build/wine in the checkout).
#   --watch-opens PROGRAM ...  also logs, with inotifywait, every open of a file
#       in a folder that Wine serves as the network share \\palvrin-test-host\share,
#       for tests that prove what a program never opens. The program finds the
#       folder in PALVRIN_WATCHED_FOLDER and the log in PALVRIN_OPEN_LOG.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

watch_opens=false
if [ "${1:-}" = --watch-opens ]; then
    watch_opens=true
    shift
fi
export WINEPREFIX=$(realpath -m "${PALVRIN_WINEPREFIX:-$here/build/wine}")
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Mono or Gecko, which Palvrin does not use.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands a program only the WINEQT_* variables, renamed to QT_*.
for name in ${!QT_@}; do
    export "WINE$name=${!name}"
done
# Qt Test logs to the debugger under Wine unless told otherwise.
export WINEQT_FORCE_STDERR_LOGGING=1
# Our Qt for Windows has no FreeType, which its offscreen platform needs: the
# headless tests run on the minimal one instead, with Windows' own fonts and
# font engine, as the program itself.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    export WINEQT_QPA_PLATFORM=minimal:enable_fonts
fi

wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1
    # The registry reaches the disk only when the server ends.
    /usr/lib/wine/wineserver -w
fi
$watch_opens || exec "$wine" "$@"

share=$WINEPREFIX/dosdevices/unc/palvrin-test-host/share
log=$WINEPREFIX/watched-opens.log
rm -rf "$share" "$log" "$log.err"
mkdir -p "$share"
inotifywait --monitor --event open --format %f "$share" >"$log" 2>"$log.err" &
watcher=$!
trap 'kill $watcher 2>/dev/null || true' EXIT
until grep -q 'Watches established' "$log.err"; do
    kill -0 $watcher 2>/dev/null || { cat "$log.err" >&2; exit 1; }
    sleep 0.1
done
export PALVRIN_WATCHED_FOLDER="Z:${share//\//\\}" PALVRIN_OPEN_LOG="Z:${log//\//\\}"
"$wine" "$@"

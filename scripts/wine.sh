#!/usr/bin/env bash
# Runs a Windows program under Wine, in Palvrin's own Wine prefix (never the
# user's ~/.wine), without Wine's first-run prompts, and returns its exit
# status. CTest runs the cross-built tests through it.
# PALVRIN_WINEPREFIX moves the prefix (default: build/wine in the checkout).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX=${PALVRIN_WINEPREFIX:-$here/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Mono or Gecko, which Palvrin does not use.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine hands a program only the WINEQT_* variables, renamed to QT_*.
for name in ${!QT_@}; do
    export "WINE$name=${!name}"
done
# Qt Test logs to the debugger under Wine unless told otherwise, and the
# offscreen platform needs to be told where fonts are.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'

wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot -i >/dev/null 2>&1
    # The registry reaches the disk only when the server ends.
    /usr/lib/wine/wineserver -w
fi
exec "$wine" "$@"

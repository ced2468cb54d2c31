# Sourced, not run: starts Xvfb on a free display, exports DISPLAY for it and
# stops it when the calling script exits. -noreset: by default the server
# resets whenever its last client leaves, as happens between two programs,
# and a client that connects meanwhile is turned away.
virtual_display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$virtual_display_file" &
virtual_display_pid=$!
trap 'kill $virtual_display_pid 2>/dev/null || true; rm -f "$virtual_display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$virtual_display_file" ] && break
    sleep 0.1
done
[ -s "$virtual_display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$virtual_display_file")"

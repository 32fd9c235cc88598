#!/usr/bin/env bash
# Runs the end-to-end test of the desktop program in a session of its own: a private X server on
# a free display, a PulseAudio server with a null sink in a private runtime folder, a private home.
# Everything started here is stopped and removed on exit. Exit 77 = skipped.
set -euo pipefail
test_binary=$1
artifacts=$2

if ! python3 - <<'PY'
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", 8046))
except OSError:
    sys.exit(1)
PY
then
    echo "SKIP: port 8046 on 127.0.0.1 is in use; the program's playback server needs it." >&2
    exit 77
fi
for tool in Xvfb pulseaudio pactl import xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)" >&2; exit 77; }
done

session=$(mktemp -d /tmp/qvplayer-e2e.XXXXXX)
xvfb_pid=""
pulse_pid=""
cleanup() {
    [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$session"
}
trap cleanup EXIT
mkdir -p "$session/home" "$session/runtime" "$artifacts"
chmod 700 "$session/runtime"

# -displayfd lets the server pick a free display number and tell us which.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$session/display" ] && break
    sleep 0.1
done
[ -s "$session/display" ] || { echo "Xvfb did not start:" >&2; cat "$session/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$session/display")"

export HOME="$session/home" XDG_RUNTIME_DIR="$session/runtime"
export XDG_CONFIG_HOME="$session/home/.config" XDG_CACHE_HOME="$session/home/.cache"
unset PULSE_SERVER
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    --load=module-null-sink --load=module-native-protocol-unix >"$session/pulse.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start:" >&2; cat "$session/pulse.log" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QVUI_ARTIFACTS="$artifacts"
"$test_binary"

#!/bin/sh
# Runs a command with a sound server of its own: a PulseAudio whose only sink is a null sink named
# "lexi" (its monitor, "lexi.monitor", records what is played), in a runtime folder made for this run.
# The server is ended by its process id and the folder removed, however the command ends. Where the
# server or a tool of the test is missing, one line says so and the script exits with 77 (the test is
# skipped); that line is also written to $LEXI_SKIP_NOTE where it is set.
# Usage: sound_server.sh command [arguments...]
set -u

skip() {
    line="sound test (player_sound) skipped: $1"
    echo "$line"
    if [ -n "${LEXI_SKIP_NOTE:-}" ]; then
        mkdir -p "$(dirname "$LEXI_SKIP_NOTE")" && echo "$line" >"$LEXI_SKIP_NOTE"
    fi
    exit 77
}
for tool in pulseaudio pactl parec sox; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps.sh --test installs it)"
done

tmp=$(mktemp -d)
server=""
watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -m 700 "$tmp/run" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
unset DBUS_SESSION_BUS_ADDRESS
socket="$tmp/run/native"
pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    --load="module-null-sink sink_name=lexi rate=44100" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$tmp/server.log" 2>&1 &
server=$!
# Should this script be killed outright, the server and the folder still go once it has.
(trap '' INT TERM HUP; while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$server" 2>/dev/null; rm -rf "$tmp") &
watcher=$!
export PULSE_SERVER="unix:$socket"

i=0
until pactl info >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "the sound server did not start:" >&2
        cat "$tmp/server.log" >&2
        exit 1
    fi
    sleep 0.05
done

"$@"

#!/bin/sh
# Runs a command with a sound server of its own whose only sink is a null sink named "lexi" (its
# monitor, "lexi.monitor", records what is played), in a runtime folder made for this run:
# - where pulseaudio is installed, a PulseAudio;
# - otherwise, where PipeWire is (pipewire, pipewire-pulse, wireplumber), a PipeWire with its PulseAudio
#   server and a session manager that links streams and opens no device of the machine.
# Every server is ended by its process id and the folder removed, however the command ends. Where no
# server of its own can be started, or a tool of the test is missing, one line says so and the script
# exits with 77 (the test is skipped). That line, or the one that names the server it started, is also
# written to $LEXI_TEST_NOTE where it is set.
# Usage: sound_server.sh command [arguments...]
set -u

note() {
    echo "$1"
    if [ -n "${LEXI_TEST_NOTE:-}" ]; then
        mkdir -p "$(dirname "$LEXI_TEST_NOTE")" && echo "$1" >"$LEXI_TEST_NOTE"
    fi
}
skip() {
    note "sound test (player_sound) skipped: $1"
    exit 77
}
for tool in pactl parec sox; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is missing (scripts/install-deps.sh --test installs it)"
done
if command -v pulseaudio >/dev/null 2>&1; then
    kind=pulseaudio
elif command -v pipewire >/dev/null 2>&1 && command -v pipewire-pulse >/dev/null 2>&1 &&
    command -v wireplumber >/dev/null 2>&1; then
    kind=pipewire
else
    skip "neither pulseaudio nor pipewire with pipewire-pulse and wireplumber is installed to run a sound server of its own"
fi

tmp=$(mktemp -d)
servers=""
watcher=""
cleanup() {
    [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
    for pid in $servers; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -m 700 "$tmp/run" "$tmp/home"
export XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
unset DBUS_SESSION_BUS_ADDRESS
socket="$tmp/run/native"
# Should this script be killed outright, the servers (their ids are in $tmp/servers) and the folder
# still go once it has.
(trap '' INT TERM HUP; while kill -0 $$ 2>/dev/null; do sleep 1; done
 kill $(cat "$tmp/servers" 2>/dev/null) 2>/dev/null; rm -rf "$tmp") &
watcher=$!
started() {
    servers="$1 $servers"  # ended in the reverse order of their start
    echo "$servers" >"$tmp/servers"
}
failed() {
    echo "the sound server did not start: $1" >&2
    for log in "$tmp"/*.log; do
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
    done
    exit 1
}

if [ $kind = pulseaudio ]; then
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --load="module-null-sink sink_name=lexi rate=44100" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$tmp/server.log" 2>&1 &
    started $!
else
    # The servers take every configuration file from here: none of the system's or the user's is read, so
    # no device, D-Bus service or real-time service is asked for, and nothing is stored between runs.
    conf="$tmp/conf"
    mkdir -p "$conf/wireplumber" "$tmp/home/.config" "$tmp/home/.local/state"
    export PIPEWIRE_RUNTIME_DIR="$tmp/run" PULSE_RUNTIME_PATH="$tmp/run/pulse" XDG_CONFIG_HOME="$tmp/home/.config" \
        XDG_STATE_HOME="$tmp/home/.local/state"
    unset PIPEWIRE_REMOTE
    # The graph runs at the recording's rate: nothing played or recorded is resampled on its way.
    cat >"$conf/pipewire.conf" <<EOF
context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false
                       default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
    { name = libpipewire-module-protocol-native } { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory } { name = libpipewire-module-client-node }
    { name = libpipewire-module-access } { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory } { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
      args = { factory.name = support.node.driver node.name = Dummy-Driver node.group = pipewire.dummy
               priority.driver = 20000 } }
    { factory = adapter
      args = { factory.name = support.null-audio-sink node.name = lexi node.description = lexi
               media.class = Audio/Sink audio.position = [ FL FR ] audio.rate = 44100 object.linger = true
               monitor.channel-volumes = true } }
]
EOF
    cat >"$conf/pipewire-pulse.conf" <<EOF
context.properties = { support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
    { name = libpipewire-module-protocol-native } { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter } { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse }
]
pulse.properties = { server.address = [ "unix:$socket" ] }
pulse.cmd = [ ]
EOF
    # The session manager: access, default nodes and the linking policy; no monitor of ALSA, Bluetooth,
    # cameras or video devices.
    cat >"$conf/wireplumber/wireplumber.conf" <<EOF
context.properties = { log.level = 2 wireplumber.script-engine = lua-scripting support.dbus = false }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
    { name = libpipewire-module-protocol-native } { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter } { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = policy.lua, type = config/lua }
]
EOF
    cat >"$conf/wireplumber/policy.lua" <<'EOF'
components = {}
local function module(name, args)
  table.insert(components, { "libwireplumber-module-" .. name, type = "module", args = args })
end
local function script(name, args)
  table.insert(components, { name, type = "script/lua", args = args })
end
local policy = { ["move"] = true, ["follow"] = true, ["filter.forward-format"] = false,
                 ["audio.no-dsp"] = false, ["duck.level"] = 0.3 }
module("metadata")
script("access/access-default.lua", { rules = {} })
module("default-nodes", { ["use-persistent-storage"] = false, ["auto-echo-cancel"] = false })
module("si-node")
module("si-audio-adapter")
module("si-standard-link")
module("si-audio-endpoint")
module("default-nodes-api")
module("mixer-api")
script("create-item.lua", policy)
script("policy-node.lua", policy)
EOF
    PIPEWIRE_CONFIG_DIR="$conf" pipewire >"$tmp/pipewire.log" 2>&1 &
    started $!
    i=0
    until [ -S "$tmp/run/pipewire-0" ]; do
        i=$((i + 1))
        { [ $i -gt 100 ] || ! kill -0 $! 2>/dev/null; } && failed "pipewire"
        sleep 0.05
    done
    PIPEWIRE_CONFIG_DIR="$conf" pipewire-pulse >"$tmp/pipewire-pulse.log" 2>&1 &
    started $!
    WIREPLUMBER_CONFIG_DIR="$conf/wireplumber" wireplumber >"$tmp/wireplumber.log" 2>&1 &
    started $!
fi
export PULSE_SERVER="unix:$socket"

# Ready when the server answers with the null sink as its default sink (under PipeWire, once the session
# manager has taken it): then what is played goes there.
i=0
until pactl info 2>/dev/null | grep -qx "Default Sink: lexi"; do
    i=$((i + 1))
    [ $i -gt 200 ] && failed "no answer with the sink lexi at $PULSE_SERVER"
    for pid in $servers; do
        kill -0 "$pid" 2>/dev/null || failed "a server process ended"
    done
    sleep 0.05
done
if [ $kind = pulseaudio ]; then
    note "sound test (player_sound): played through a PulseAudio of its own with a null sink"
else
    note "sound test (player_sound): played through a PipeWire of its own with a null sink (its PulseAudio server, WirePlumber)"
fi

"$@"

#!/bin/sh
# Both programs start from the program folder on a real (virtual) X display, show their index window,
# and each starts the other with its part-switch button, ending itself.
#   switch_parts.sh <program folder> [screenshot folder]
# Programs are known by process id alone, never by name: the first is this script's own child; a program
# started by another is found through the _NET_WM_PID of the windows on the script's own X server,
# which shows nothing else. Whatever it started, and its temporary folder, go when it ends, fails or is
# stopped.
set -eu
folder=$1
shots=${2:-}
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

tmp=$(mktemp -d)
xvfb=""
running=""  # programs started and not yet seen to end
cleanup() {
    for p in $running; do kill "$p" 2>/dev/null || true; done
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() { echo "FAIL: $*"; exit 1; }

# A display of its own: the X server picks a free number and says it once it is ready. No window
# manager holds a connection, so between one program leaving and the other connecting the server has no
# client at all: -noreset keeps it from resetting then, which would turn the newcomer away.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")"
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"

# Whether process $1 runs (an ended child of this script stays a zombie until it is waited for).
runs() {
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ "${state#Z}" = "$state" ]
}

# The visible index window of process $1 ("of"), or of a process other than $1 ("besides"):
# sets wid and pid. A program starting on a busy machine may take a while.
find_index() {
    for _ in $(seq 1 300); do
        for w in $(xdotool search --onlyvisible --name '^Index$' 2>/dev/null || true); do
            p=$(xdotool getwindowpid "$w" 2>/dev/null || true)
            [ -n "$p" ] || continue
            if { [ "$2" = of ] && [ "$p" = "$1" ]; } || { [ "$2" = besides ] && [ "$p" != "$1" ]; }; then
                wid=$w
                pid=$p
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

wait_gone() {
    for _ in $(seq 1 100); do
        runs "$1" || return 0
        sleep 0.1
    done
    return 1
}

forget() { # drops process $1 from the running ones
    rest=""
    for p in $running; do [ "$p" = "$1" ] || rest="$rest $p"; done
    running=$rest
}

switch() { # program now running (process $current), program it starts, tabs to the part-switch button
    sleep 0.5
    # The window found may still be replaced while the program settles: focus the one there now.
    focused=""
    for _ in 1 2 3 4 5; do
        find_index "$current" of || fail "$1 shows no index window"
        if xdotool windowfocus --sync "$wid" 2>/dev/null; then focused=1; break; fi
        sleep 0.5
    done
    [ -n "$focused" ] || fail "$1's index window cannot take the focus"
    [ -n "$shots" ] && xwd -root -silent | convert xwd:- "$shots/$1.png"
    xdotool key --delay 100 $(yes Tab | head -n "$3") space
    find_index "$current" besides || fail "$1 did not start $2"
    running="$running $pid"
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] || fail "the window that came up is not $2's"
    wait_gone "$current" || fail "$1 did not end after starting $2"
    forget "$current"
    if [ "$current" = "$first" ]; then
        wait "$first" || fail "$1 ended with status $?"
    fi
    current=$pid
    echo "$1 started $2 and ended"
}

cd "$folder"
./Lexiwell &
first=$!
running=$first
current=$first
switch Lexiwell LexiwellPart2 3
switch LexiwellPart2 Lexiwell 1
find_index "$current" of || fail "Lexiwell shows no index window"
kill "$current"
wait_gone "$current" || fail "Lexiwell did not end"
forget "$current"
echo "1 passed, 0 failed"

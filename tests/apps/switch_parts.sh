#!/bin/sh
# Both programs start from the program folder on a real (virtual) X display, show their index window,
# and each starts the other with its part-switch button, ending itself.
#   switch_parts.sh <program folder> [screenshot folder]
set -eu
folder=$1
shots=${2:-}
if [ -z "${LEXI_OWN_DISPLAY:-}" ]; then
    # A display of its own: the X server picks a free number and says it once it is ready.
    numfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 1 100); do [ -s "$numfile" ] && break; sleep 0.1; done
    [ -s "$numfile" ] || { echo "FAIL: Xvfb did not start"; kill "$xvfb" 2>/dev/null; exit 1; }
    status=0
    DISPLAY=":$(cat "$numfile")" LEXI_OWN_DISPLAY=1 "$0" "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$numfile"
    exit $status
fi
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

fail() { echo "FAIL: $*"; pkill -x Lexiwell 2>/dev/null || true; pkill -x LexiwellPart2 2>/dev/null || true; exit 1; }

wait_for_index() { # program name -> window id of its index window
    pid=""
    for _ in $(seq 1 100); do
        pid=$(pgrep -x "$1" | head -n 1 || true)
        if [ -n "$pid" ]; then
            wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Index$' 2>/dev/null | head -n 1 || true)
            if [ -n "$wid" ]; then echo "$wid"; return 0; fi
        fi
        sleep 0.1
    done
    return 1
}

wait_gone() {
    for _ in $(seq 1 100); do
        pgrep -x "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

switch() { # from, to, tabs to the part-switch button
    from=$1 to=$2 tabs=$3
    wid=$(wait_for_index "$from") || fail "$from shows no index window"
    sleep 0.5
    [ -n "$shots" ] && xwd -root -silent | convert xwd:- "$shots/$from.png"
    xdotool windowfocus --sync "$wid"
    xdotool key --delay 100 $(yes Tab | head -n "$tabs") space
    wait_for_index "$to" >/dev/null || fail "$from did not start $to"
    wait_gone "$from" || fail "$from did not end after starting $to"
    echo "$from started $to and ended"
}

cd "$folder"
./Lexiwell &
switch Lexiwell LexiwellPart2 3
switch LexiwellPart2 Lexiwell 1
pkill -x Lexiwell || true
wait_gone Lexiwell || fail "Lexiwell did not end"
echo "1 passed, 0 failed"

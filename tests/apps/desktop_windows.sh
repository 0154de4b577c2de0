#!/bin/sh
# Both programs on a virtual X display of their own under a window manager (openbox): every window
# title the desktop shows (_NET_WM_NAME) is the window's caption, no more: the index, a worksheet and
# the wrong-answer message. Then the windows' own test (tst_desktop) runs on the same display.
#   desktop_windows.sh <program folder> <tst_desktop> [screenshot folder]
set -eu
folder=$1
tester=$2
shots=${3:-}
work=$(mktemp -d)
started=""  # ids of the processes this script started, newest first

cleanup() {
    for p in $started; do kill "$p" 2>/dev/null || true; done
    for p in $started; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() { echo "FAIL: $*"; exit 1; }

# A display of its own: the X server picks a free number and says it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
started="$!"
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

# The window manager, its settings and state kept in the scratch folder.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" openbox --sm-disable >/dev/null 2>&1 &
started="$! $started"
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

title_of() { # window id -> the title the window manager shows
    xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

new_window() { # pid, known window ids... -> a visible window of the process not among them
    pid=$1
    shift
    for _ in $(seq 1 100); do
        for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
            known=no
            for k in "$@"; do [ "$w" = "$k" ] && known=yes; done
            [ $known = no ] && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

activate() { # window id: make it the active window and wait until it is
    for _ in $(seq 1 50); do
        xdotool windowactivate "$1" >/dev/null 2>&1 || true
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && { sleep 0.3; return 0; }
        sleep 0.1
    done
    return 1
}

expect_title() { # window id, caption, what
    got=$(title_of "$1")
    [ "$got" = "$2" ] || fail "$3: the title is \"$got\", not \"$2\""
    echo "$3: \"$got\""
}

titles() { # program, caption of the first worksheet of its index
    program=$1 worksheet=$2
    "$folder/$program" >/dev/null 2>&1 &
    pid=$!
    started="$pid $started"
    index=$(new_window "$pid") || fail "$program shows no index window"
    expect_title "$index" "Index" "$program index"
    # The list has the focus; the first arrow key opens the first worksheet
    activate "$index" || fail "$program: the index window does not become active"
    xdotool key Down
    sheet=$(new_window "$pid" "$index") || fail "$program opened no worksheet"
    expect_title "$sheet" "$worksheet" "$program worksheet"
    # A wrong answer in the first box
    activate "$sheet" || fail "$program: the worksheet does not become active"
    xdotool type --delay 50 "#"
    xdotool key Return
    message=$(new_window "$pid" "$index" "$sheet") || fail "$program showed no wrong-answer message"
    expect_title "$message" "Lexiwell : Marrowby" "$program wrong-answer message"
    xdotool key Return
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    started=$(echo " $started " | sed "s/ $pid / /")
}

titles LexiwellPart2 "P32 Using Numbers 1"
titles Lexiwell "Pg8 - Just Vowels"

# In the background, so that a signal to this script ends it at once, cleanup included
LEXI_SHOTS="$shots" "$tester" &
tester_pid=$!
started="$tester_pid $started"
status=0
wait "$tester_pid" || status=$?
started=$(echo " $started " | sed "s/ $tester_pid / /")
[ $status -eq 0 ] || fail "the windows' own test failed"
echo "passed"

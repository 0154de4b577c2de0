#!/bin/sh
# Both programs installed to a prefix of their own, whose path holds a space: the launcher in <prefix>/bin,
# a link to it elsewhere and the Exec line of each installed menu entry start the program in its folder,
# where it finds its data: the index's book button hands xdg-open the installed book's file URL.
#   installed_programs.sh <build folder>
# Programs are known by process id alone: the launcher execs the program, so each is this script's child.
set -eu
build=$1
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

prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
programs="$prefix/lib/lexiwell"

# A display of its own: the X server picks a free number and says it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
started="$!"
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# An xdg-open ahead of any other on the PATH, which writes down what it is given.
mkdir "$work/tools"
cat >"$work/tools/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
EOF
chmod +x "$work/tools/xdg-open"
PATH="$work/tools:$PATH"

# Starts command $2 (program $1) from another folder and checks the program: the index window of the
# process started, the program folder as its current folder, and the book button opening the book.
check() {
    name=$1
    shift
    rm -f "$work/opened"
    (cd / && exec "$@") &
    pid=$!
    started="$pid $started"
    wid=""
    for _ in $(seq 1 300); do
        wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Index$' 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "$name shows no index window"
    [ "$(cat "/proc/$pid/comm")" = "$name" ] || fail "$* started $(cat "/proc/$pid/comm"), not $name"
    [ "$(readlink "/proc/$pid/cwd")" = "$programs" ] || fail "$name runs in $(readlink "/proc/$pid/cwd"), not its folder"
    sleep 0.5
    xdotool windowfocus --sync "$wid"
    # From the worksheet list, two tabs on: the book button.
    xdotool key --delay 100 Tab Tab space
    for _ in $(seq 1 100); do [ -s "$work/opened" ] && break; sleep 0.1; done
    opened=$(cat "$work/opened" 2>/dev/null || true)
    [ "$opened" = "file://$(echo "$programs" | sed 's/ /%20/g')/complete-ovenbird.pdf" ] ||
        fail "$name's book button opened '$opened'"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$name started by $*: index shown, runs in its folder, book button opened $opened"
}

mkdir "$work/links"
for exe in Lexiwell LexiwellPart2; do
    entry="$prefix/share/applications/$exe.desktop"
    [ -f "$entry" ] || fail "no menu entry $entry"
    # The Exec line of the entry, as the desktop reads it: a quoted program path with nothing after it.
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    case $exec_line in
        \"*\") command=$(echo "$exec_line" | sed 's/^"\(.*\)"$/\1/') ;;
        *) fail "$entry: Exec=$exec_line is not a quoted path, as a prefix with a space needs" ;;
    esac
    [ "$command" = "$prefix/bin/$exe" ] || fail "$entry: Exec names $command, not the launcher"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$icon" ] || fail "$entry: Icon=$icon is no installed file"
    check "$exe" "$command"
    ln -s "$prefix/bin/$exe" "$work/links/$exe"
    check "$exe" "$work/links/$exe"
done
echo "1 passed, 0 failed"

#!/bin/sh
# Makes the completion sounds in data/mp3 (needs sox and lame): three short chimes shared out over the
# worksheet keys that have an answer key file.
set -eu
out=$(dirname "$0")/../data/mp3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
note() { sox -n -r 44100 -c 1 "$tmp/$1.wav" synth "$3" pluck "$2" fade 0 "$3" 0.25 vol 0.6; }
chime() { # name, notes...
    name=$1; shift; i=0; files=""
    for n in "$@"; do note "$name$i" "$n" 0.45; files="$files $tmp/$name$i.wav"; i=$((i + 1)); done
    sox $files "$tmp/$name.wav" reverb 30 pad 0 0.3
    lame --quiet -b 96 --tt "Well done" "$tmp/$name.wav" "$tmp/$name.mp3"
}
chime a C5 E5 G5 C6
chime b G4 C5 E5 G5 C6
chime c E5 G5 A5 E6
i=0
for file in "$(dirname "$0")"/../data/txt/*.txt; do
    key=$(basename "$file" .txt)
    case $key in index*) continue ;; esac
    case $((i % 3)) in 0) src=a ;; 1) src=b ;; *) src=c ;; esac
    cp "$tmp/$src.mp3" "$out/$key.mp3"
    i=$((i + 1))
done

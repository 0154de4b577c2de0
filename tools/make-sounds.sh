#!/bin/sh
# Makes the completion sounds in data/mp3 (needs sox and lame): three short chimes, one per worksheet key.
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
set -- P32 P33 P34 P35 P36 P37 P38 P39 P40 P41 P42 P43 P44 P45 Pg2 Pg5
i=0
for key in "$@"; do
    case $((i % 3)) in 0) src=a ;; 1) src=b ;; *) src=c ;; esac
    cp "$tmp/$src.mp3" "$out/$key.mp3"
    i=$((i + 1))
done

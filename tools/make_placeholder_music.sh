#!/bin/sh
# Writes two seconds of silence as a 44100 Hz stereo MP3 to the given path.
set -e
out="$1"
mkdir -p "$(dirname "$out")"
head -c 352800 /dev/zero > "$out.raw"
lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s "$out.raw" "$out" 2>/dev/null
rm -f "$out.raw"

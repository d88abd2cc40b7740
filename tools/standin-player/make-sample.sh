#!/usr/bin/env bash
# make-sample.sh DIR: puts the sample playlist into DIR together with the small MP3 files
# it names (a few silent frames and an ID3v1 tag each), for the stand-in player:
#   standin-player.exe --play DIR/sample.m3u8
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir"
cp "$here/sample.m3u8" "$dir/"

# A text field of an ID3v1 tag: the Latin-1 bytes, padded with NULs to the width.
field() {
  local width=$2 length
  length=$(printf '%b' "$1" | wc -c)
  printf '%b' "$1" | head -c "$width"
  [ "$length" -lt "$width" ] && head -c $((width - length)) /dev/zero
  return 0
}

# mp3 NAME TITLE ARTIST ALBUM YEAR TRACK (texts as printf %b escapes, Latin-1)
mp3() {
  local name=$1 title=$2 artist=$3 album=$4 year=$5 track=$6
  {
    # 40 frames of MPEG-1 layer III, 128 kbit/s, 44.1 kHz: header and 413 zero bytes each.
    for _ in $(seq 40); do
      printf '\xff\xfb\x90\x00'
      head -c 413 /dev/zero
    done
    printf 'TAG'
    field "$title" 30
    field "$artist" 30
    field "$album" 30
    field "$year" 4
    field "" 28
    printf "\\x00\\x$(printf '%02x' "$track")\\xff"
  } > "$dir/$name"
}

mp3 "Pink Floyd - Time.mp3" "Time" "Pink Floyd" "The Dark Side of the Moon" 1973 4
mp3 "Santana - Smooth.mp3" "Smooth" "Santana" "Supernatural" 1999 5
mp3 "The Beatles - Please Please Me.mp3" "Please Please Me" "The Beatles" "Please Please Me" 1963 7
mp3 "Pink Floyd - Lucifer Sam.mp3" "Lucifer Sam" "Pink Floyd" "The Piper at the Gates of Dawn" 1967 2
mp3 "Björk - Venus as a Boy.mp3" "Venus as a Boy" "Bj\xf6rk" "Debut" 1993 3

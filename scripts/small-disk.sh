#!/usr/bin/env bash
# small-disk.sh start|stop DIR: a 1 MB tmpfs at DIR (with a "small-disk" mark in it) for the
# tests of writes that meet a full disk. Mounting needs root; without it the folder stays an
# ordinary one without the mark, and those tests skip.
set -u
dir=$2
case $1 in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ] && ! mountpoint -q "$dir"; then
      mount -t tmpfs -o size=1m corvantis-small-disk "$dir" && touch "$dir/small-disk"
    fi
    ;;
  stop)
    if mountpoint -q "$dir"; then umount "$dir"; fi
    ;;
  *) echo "usage: small-disk.sh start|stop DIR" >&2; exit 2 ;;
esac
exit 0

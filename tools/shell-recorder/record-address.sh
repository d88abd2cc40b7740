#!/bin/sh
# record-address.sh RECORD ADDRESS: stands in for the web browser in tests under Wine. Wine's
# browser setting (HKCU\Software\Wine\WineBrowser, value Browsers) names it with a record
# file: every address the shell is asked to open is appended there, one a line, exactly as
# it was handed over. Nothing is opened.
printf '%s\n' "$2" >> "$1"

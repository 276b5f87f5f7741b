#!/usr/bin/env bash
# Stands in for the desktop's opener (xdg-open and $BROWSER) when the run
# command or the screenshot script starts VOQVR: it opens nothing and records
# what the program asked to open, one address a line, in $VOQ_OPENED_FILE.
printf '%s\n' "$*" >> "${VOQ_OPENED_FILE:-/dev/null}"

#!/usr/bin/env bash
# The run command's start without a display: runs a program under a new Xvfb
# (1366x768, a tray host along the top) for some seconds, its console lines
# shown as they come, then saves a picture of the screen and ends it. When
# the program has ended before the picture (a second copy that stepped aside,
# a start that failed), there is nothing of it to picture: no picture is
# taken, and this exits non-zero with the program's last lines.
#
#   bash tools/run-under-xvfb.sh PROGRAM PICTURE SECONDS [ARGUMENT...]
#
# The picture is taken by voq-screenshot beside the program, or by the
# program named in VOQ_SCREENSHOT.
#
# The program's standard output (GBK, as it is not a terminal) reaches the
# lines shown through tools/gbk-to-locale.py; its standard error as it is.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: run-under-xvfb.sh PROGRAM PICTURE SECONDS [ARGUMENT...]" >&2
  exit 2
fi
program="$1" picture="$2" secs="$3"
shift 3
shooter="${VOQ_SCREENSHOT:-$(dirname "$program")/voq-screenshot}"
converter="$(cd "$(dirname "$0")" && pwd)/gbk-to-locale.py"
log="$(mktemp)"
# What the program itself ended with, written inside the Xvfb run: xvfb-run
# returns the command's code, unless its own clean-up fails afterwards (it
# then answers 5 whatever the program did).
status="$(mktemp)"
trap 'rm -f "$log" "$status"' EXIT
rm -f "$picture"

code=0
xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  program="$1" picture="$2" secs="$3" shooter="$4" log="$5" status="$6" converter="$7"
  shift 7
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true > /dev/null 2>&1 &
  tray=$!
  exec {out}> >(exec python3 "$converter" >> "$log")
  converted=$!
  "$program" "$@" >&"$out" 2>> "$log" &
  app=$!
  exec {out}>&-
  # Its lines as they come, until it ends.
  tail -n +1 -f --pid="$app" "$log" &
  shown=$!
  # Looked at every tenth of a second: a program gone is told at once.
  gone=""
  for ((i = 0; i < secs * 10; i++)); do
    if ! kill -0 "$app" 2>/dev/null; then gone=1; break; fi
    sleep 0.1
  done
  if [ -z "$gone" ] && ! kill -0 "$app" 2>/dev/null; then gone=1; fi
  if [ -n "$gone" ]; then
    code=0
    wait "$app" || code=$?
    # Its last lines of standard output are still on their way through the
    # converter, which ends once they are written; a player the program
    # started may hold it open, hence the bound (a loaded machine may take
    # seconds to start the converter at all).
    for ((i = 0; i < 150; i++)); do kill -0 "$converted" 2>/dev/null || break; sleep 0.1; done
    wait "$shown" 2>/dev/null || true
    kill "$tray" 2>/dev/null || true
    echo "run: $(basename "$program") ended (exit code $code) before its window was pictured; its last lines:" >&2
    tail -n 20 "$log" >&2
    [ "$code" -ne 0 ] || code=1
    echo "$code" > "$status"
    exit "$code"
  fi
  QT_QPA_PLATFORM=xcb "$shooter" "$picture" || true
  kill "$app" "$tray" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  wait "$shown" 2>/dev/null || true
  echo 0 > "$status"
' _ "$program" "$picture" "$secs" "$shooter" "$log" "$status" "$converter" "$@" || code=$?
if [ -s "$status" ]; then
  exit "$(cat "$status")"
fi
exit "$code"

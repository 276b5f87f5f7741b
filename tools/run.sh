#!/usr/bin/env bash
# The run command: installs what is missing, builds, starts the stand-in
# platform on loopback with its demo data and starts VOQVR against it. Without
# a display it runs under Xvfb and saves a screenshot to build/screenshot.png
# (tools/run-under-xvfb.sh), and exits non-zero with the program's last lines
# when the program ended before the picture (another copy already running, a
# start that failed); with a display the program's exit code is the command's.
#
# What the run needs for itself (the servers file pointing the program at
# the stand-in, the opener that records instead of opening, its record) lives
# in a temporary folder of the run, removed when it ends: the build folder
# keeps only the program and the screenshot, and a later start of
# build/VOQVR by hand reads its own configuration (the built-in addresses, or
# a servers.ini put beside it) as before.
#
# Each stage says what it does as it starts ("setup: ...", "build: ...",
# "run: ..."). The program's standard output (its log's echo) is GBK when it
# is not a terminal: the run passes it through tools/gbk-to-locale.py, so it
# reads in the terminal's encoding beside standard error (Qt's, the
# stand-ins' and 7-Zip's lines).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
port="${VOQ_SIM_PORT:-18780}"
bash "$root/tools/setup.sh"
# Only what the run needs: the program, its updater, the stand-in platform,
# the stand-in player (its build puts it into the program folder's engine,
# which a sign-in copies into the download folder) and the screen grabber.
bash "$root/tools/build.sh" VOQVR UpDate platform-sim player-sim voq-screenshot

run_dir="$(mktemp -d "${TMPDIR:-/tmp}/voq-run.XXXXXX")"
sim=""
finish() {
  [ -z "$sim" ] || kill "$sim" 2>/dev/null || true
  if [ -s "$run_dir/opened.txt" ]; then
    echo "run: the program asked the desktop to open:"
    sed 's/^/  /' "$run_dir/opened.txt"
  fi
  rm -rf "$run_dir"
}
trap finish EXIT

echo "run: starting the stand-in platform on 127.0.0.1:$port"
"$build/tools/platform-sim/platform-sim" --port "$port" &
sim=$!

# Start the client only once the stand-in answers (the start-up update check
# talks to it).
for _ in $(seq 1 50); do
  if curl -s -o /dev/null "http://127.0.0.1:$port/"; then break; fi
  if ! kill -0 $sim 2>/dev/null; then echo "run: the stand-in platform did not start" >&2; exit 1; fi
  sleep 0.2
done

# As root the web engine's renderer sandbox cannot start: switched off for
# this run through the engine's own variable (the program never does).
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# Point every server role at the stand-in for this run: the file named by
# VOQVR_SERVERS_INI is read after the one beside the program, and wins.
servers="$run_dir/servers.ini"
printf '[servers]\norigin=http://127.0.0.1:%s\n' "$port" > "$servers"
export VOQVR_SERVERS_INI="$servers"
if [ -f "$build/servers.ini" ]; then
  echo "run: note: $build/servers.ini is read by every start of $build/VOQVR (this run replaces its" \
    "addresses, its other settings still apply); an earlier run command left one there: remove it unless you wrote it" >&2
fi
# The stand-in set-up of the sibling tool has this program install the tool.
export VOQ_PLAYER_SIM="$build/tools/player-sim/player-sim"

# What the program hands to the desktop's opener (links of the login banner,
# web pages) is recorded instead of opened: Qt finds our recorder first as
# xdg-open on the PATH, and as $BROWSER where there is no xdg-open.
opener="$run_dir/opener"
mkdir -p "$opener"
ln -s "$root/tools/record-open.sh" "$opener/xdg-open"
export PATH="$opener:$PATH" BROWSER="$opener/xdg-open" VOQ_OPENED_FILE="$run_dir/opened.txt"
echo "run: addresses the program asks to open are recorded, and shown when the run ends"

if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting VOQVR on $DISPLAY"
  "$build/VOQVR" "$@" > >(exec python3 "$root/tools/gbk-to-locale.py")
else
  shot="$build/screenshot.png"
  secs="${VOQ_RUN_SECONDS:-8}"
  echo "run: no display; starting VOQVR under Xvfb for ${secs}s, screenshot in $shot"
  # Exits non-zero with the program's last lines when it ended before its
  # picture (a copy already running, a failed start).
  code=0
  bash "$root/tools/run-under-xvfb.sh" "$build/VOQVR" "$shot" "$secs" "$@" || code=$?
  if [ "$code" != 0 ]; then
    [ "$code" != 1 ] || echo "run: VOQVR leaves with 1 when another copy of it runs for this user" >&2
    exit "$code"
  fi
  ls -l "$shot"
fi

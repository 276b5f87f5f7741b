#!/usr/bin/env bash
# The run command: installs what is missing, builds, starts the stand-in
# platform on loopback with its demo data and starts VOQVR against it. Without
# a display it runs under Xvfb and saves a screenshot to build/screenshot.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
port="${VOQ_SIM_PORT:-18780}"
bash "$root/tools/setup.sh"
# Only what the run needs: the program, its updater, the stand-in platform,
# the stand-in player (its build puts it into the program folder's engine,
# which a sign-in copies into the download folder) and the screen grabber.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR UpDate platform-sim player-sim voq-screenshot

"$build/tools/platform-sim/platform-sim" --port "$port" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT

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

# Point every server role at the stand-in for this run.
servers="$build/servers.ini"
printf '[servers]\norigin=http://127.0.0.1:%s\n' "$port" > "$servers"
export VOQVR_SERVERS_INI="$servers"
# The stand-in set-up of the sibling tool has this program install the tool.
export VOQ_PLAYER_SIM="$build/tools/player-sim/player-sim"

# What the program hands to the desktop's opener (links of the login banner,
# web pages) is recorded instead of opened: Qt finds our recorder first as
# xdg-open on the PATH, and as $BROWSER where there is no xdg-open.
opener="$build/opener"
mkdir -p "$opener"
ln -sf "$root/tools/record-open.sh" "$opener/xdg-open"
export PATH="$opener:$PATH" BROWSER="$opener/xdg-open" VOQ_OPENED_FILE="$build/opened.txt"
echo "run: addresses the program asks to open are recorded in $VOQ_OPENED_FILE"

if [ -n "${DISPLAY:-}" ]; then
  "$build/VOQVR" "$@"
else
  shot="$build/screenshot.png"
  secs="${VOQ_RUN_SECONDS:-8}"
  echo "run: no display; starting VOQVR under Xvfb for ${secs}s, screenshot in $shot"
  # A tray host (trayer) holds the program's tray icon.
  xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true > /dev/null 2>&1 &
    tray=$!
    "$1" "${@:4}" &
    app=$!
    sleep "$3"
    QT_QPA_PLATFORM=xcb "$(dirname "$1")/voq-screenshot" "$2" || true
    kill $app $tray 2>/dev/null || true
    wait $app 2>/dev/null || true
  ' _ "$build/VOQVR" "$shot" "$secs" "$@"
  ls -l "$shot" 2>/dev/null || echo "run: no screenshot was taken"
fi

#!/usr/bin/env bash
# Walks the program's main road from outside the way a person would, under
# Xvfb against the stand-in platform and the stand-in scene player (same
# set-up as tools/screenshots.sh: a private copy of VOQVR in a fresh HOME,
# xdotool for real X clicks, voq-screenshot for pictures):
#   sign in as demo/demo123 -> the scene library's cards -> hover a free card,
#   "下载" -> the ring with its percentage -> "正在安装场景中…" -> "打开" ->
#   the stand-in player starts and gets the load command for that scene;
# then the same for a second free scene through its detail popup.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/main-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim player-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/main-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
# A private copy under another name, so a VOQVR running elsewhere on this
# machine and this one do not end each other (one copy per machine).
app="$build/VOQVR-road-$$"
cp "$build/VOQVR" "$app"
sim_pid="" app_pid="" tray_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  # The player the program started (its own process, named as the player).
  for p in $(pgrep -f "$work/home/" 2>/dev/null || true); do kill "$p" 2>/dev/null || true; done
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$app"
}
trap cleanup EXIT
fail() {
  echo "main-road: FAILED: $*" >&2
  echo "main-road: pictures in $out; program log:" >&2
  tail -n 40 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "main-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

port="$(free_port)"
record="$work/requests.jsonl"
"$build/tools/platform-sim/platform-sim" --port "$port" --record "$record" > "$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
printf '[servers]\norigin=http://127.0.0.1:%s\n[ports]\nplayer=%s\nfrandle=%s\nfrandle_player=%s\n' \
  "$port" "$(free_port)" "$(free_port)" "$(free_port)" > "$work/servers.ini"
export VOQVR_SERVERS_INI="$work/servers.ini"
export HOME="$work/home"
mkdir -p "$HOME"
export VOQVR_TWINS_PORTS="$((port + 1)),$((port + 2))"
export QT_QPA_PLATFORM=xcb
# The stand-in player logs every datagram it gets.
players="$work/player.log"
printf 'log=%s\n' "$players" > "$work/player.switches"
export VOQ_PLAYER_SIM_SWITCHES="$work/player.switches" VOQ_PLAYER_SIM="$build/tools/player-sim/player-sim"
mkdir -p "$work/opener"
ln -s "$root/tools/record-open.sh" "$work/opener/xdg-open"
export PATH="$work/opener:$PATH" BROWSER="$work/opener/xdg-open" VOQ_OPENED_FILE="$work/opened.txt"

trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
tray_pid=$!
sleep 0.5

# ----- 1. sign in -----
"$app" > "$work/app.log" 2>&1 &
app_pid=$!
win=""
for _ in $(seq 1 200); do
  win="$(xdotool search --name '^登录$' 2>/dev/null | head -1)" && [ -n "$win" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended at start"
  sleep 0.1
done
[ -n "$win" ] || fail "no login window"
eval "$(xdotool getwindowgeometry --shell "$win")"
wx=$X; wy=$Y
sleep 1
form_click() { xdotool mousemove --sync $((wx + 825 + $1)) $((wy + 245 + $2)) click 1; sleep 0.3; }
form_click 150 110
xdotool key ctrl+a BackSpace
xdotool type --delay 30 'demo'
form_click 150 173
xdotool type --delay 30 'demo123'
xdotool key Return
main="$(xdotool search --sync --onlyvisible --name '^Nimbrel$' | head -1)"
[ -n "$main" ] || fail "the main window did not show after signing in"
eval "$(xdotool getwindowgeometry --shell "$main")"
mx=$X; my=$Y
step "signed in; main window at $mx,$my"

# ----- 2. the scene library's cards -----
for _ in $(seq 1 50); do
  grep -q '"target":"/room/api/room/sceneList' "$record.live" 2>/dev/null && break
  sleep 0.1
done
sleep 3
shot "$out/01-library.png" "$mx" "$my" 1130 760
step "library shown ($out/01-library.png)"

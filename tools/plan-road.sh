#!/usr/bin/env bash
# Walks the plan cards and the publishing form from outside the way a person
# would, under Xvfb against the stand-in platform and the stand-in scene
# player (set-up as tools/main-road.sh: a private copy of VOQVR in a fresh
# HOME, xdotool for real X input, voq-screenshot for pictures):
#   sign in as demo/demo123 -> a second start "/external frandle 1#502" shows
#   the user centre's plan cards of project 502 -> each plan's configuration
#   arrives in the tool's cache -> "已下载素材" of the slow plan downloads its
#   materials one at a time while another plan's button is refused -> the
#   plan's own materials -> "打开" on a plan with package and configuration
#   reaches the stand-in player -> the plan ticked, "上架到VR场景库" -> the
#   form with the plan loaded, its checks, a picture chosen, published.
# Starts the stand-in player: do not run beside another script that does.
# Exits non-zero at the first step that fails. Pictures stay in $VOQ_ROAD_DIR.
#
#   bash tools/plan-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim player-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/plan-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
app="$build/VOQVR-plan-road-$$"
cp "$build/VOQVR" "$app"
sim_pid="" app_pid="" tray_pid=""
our_players() {  # the players this run's program started: they carry its HOME
  local p
  for p in $(pgrep 'Nimbrel' 2>/dev/null || true); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HOME=$work/home" && echo "$p"
  done
  return 0
}
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  for p in $(our_players); do kill "$p" 2>/dev/null || true; done
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$app"
}
trap cleanup EXIT
fail() {
  echo "plan-road: FAILED: $*" >&2
  cp "$work/app.log" "$work/player.log" "$out/" 2>/dev/null || true
  applog > "$out/voqvr-log.txt" 2>/dev/null || true
  echo "plan-road: pictures and logs in $out; the program's log ends:" >&2
  applog | tail -n 30 >&2 2>/dev/null || true
  exit 1
}
step() { echo "plan-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }
applog() {  # the program's own log files, decoded from GBK
  find "$HOME" -path '*VOQVR_Data*' -name '*.log' -print0 2>/dev/null | xargs -0 -r cat | iconv -f GBK -t UTF-8 -c
}

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_start_sim
xs_prepare_env "[ports]" "player=$(xs_free_port)" "frandle=$(xs_free_port)" "frandle_player=$(xs_free_port)"
players="$work/player.log"
printf 'log=%s\n' "$players" > "$work/player.switches"
export VOQ_PLAYER_SIM_SWITCHES="$work/player.switches" VOQ_PLAYER_SIM="$build/tools/player-sim/player-sim"

trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
tray_pid=$!
sleep 0.5

# ----- 1. sign in -----
xs_start_app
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
sleep 2

# ----- 2. a second start shows project 502's plans -----
"$app" /external frandle '1#502' > "$work/second.log" 2>&1 || true
step "second start with /external frandle 1#502"
config_of() {  # plan name -> its configuration file in the tool's cache
  find "$HOME" -path "*/1001/502_别墅方案/$1/$1.json" 2>/dev/null | head -1
}
for _ in $(seq 1 100); do
  [ -n "$(config_of 书房方案)" ] && [ -n "$(config_of 客房方案)" ] && break
  sleep 0.1
done
[ -n "$(config_of 书房方案)" ] || fail "the configuration of 书房方案 did not arrive in the tool's cache"
[ -n "$(config_of 客房方案)" ] || fail "the configuration of 客房方案 did not arrive in the tool's cache"
[ -z "$(config_of 储物间方案)" ] || fail "储物间方案 has a configuration file though the server names none"
cache="$(dirname "$(dirname "$(config_of 书房方案)")")"
step "configurations in $cache"
sleep 2
shot "$out/01-plans.png" "$mx" "$my" 1130 760
step "plan cards shown ($out/01-plans.png)"

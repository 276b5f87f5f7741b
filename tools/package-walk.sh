#!/usr/bin/env bash
# Walks one large scene package through the program from outside the way a
# person would, with the ping meter on its main window: under Xvfb against
# the stand-in platform (scene 1, the first card of the library, gets a
# package of the given size: --large-package) and the stand-in scene player,
# set up as tools/main-road.sh does:
#   sign in as demo/demo123 -> the library -> "下载" on the first card -> the
#   ring -> the package installed (the store lists the scene as downloaded);
# while voq-ping-meter pings the main window every 10 ms (_NET_WM_PING, which
# the program answers on its GUI thread), from just before the click to the
# end of the install, with the stall sampler preloaded into the program (the
# GUI thread's stacks while a ping waits over 30 ms). Prints the meter's
# summary, each stall over the limit with what the thread did, the seconds
# from the click to installed, and the load average at the start and the end.
# Fails when an answer came later than the limit (50 ms; VOQ_WALK_LIMIT_MS)
# because of the program (the meter judges each late answer by the GUI
# thread's own share of its wait; the machine's are written apart),
# when the program ended, or when the scene was not installed within
# 10 minutes.
#
#   bash tools/package-walk.sh [MiB, default 1024]
#
# The meter's log, the samples and the program's log stay in $VOQ_ROAD_DIR
# (default: a new temp folder, printed); read the samples back with
#   tools/stall-sampler/read-samples.py "$VOQ_ROAD_DIR/stall-samples.txt"
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road package-walk "VOQVR platform-sim player-sim voq-screenshot voq-ping-meter voq-stall-sampler" "$@"

# ----- inside the X server -----
mib="${1:-1024}"
limit_ms="${VOQ_WALK_LIMIT_MS:-50}"
xs_copy_app
step "building the stand-in's package of $mib MiB ..."
xs_start_sim --large-package "1=$mib"
# The stand-in answers once its package is built.
for _ in $(seq 1 1200); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  kill -0 "$sim_pid" 2>/dev/null || fail "the stand-in ended (its log: $work/sim.log)"
  sleep 0.5
done
xs_prepare_env_with_player
xs_start_tray
store_db="$HOME/VOQVR_Data/u"
loaded() { [ "$(sqlite3 "$store_db" "select count(*) from loaded_scenes where scene_id=1" 2>/dev/null)" = 1 ]; }

LD_PRELOAD="$build/libvoq-stall-sampler.so" VOQ_STALL_SAMPLES="$out/stall-samples.txt" xs_start_app
xs_sign_in_main demo demo123
xs_wait_request POST /room/api/room/sceneList 0 "the library's scene list"
sleep 4
step "load average before the click: $(cat /proc/loadavg)"

# The first card's picture is 173 x 138 at 56,315 from the window's corner;
# its button sits 153,20 into it once the pointer is over the card.
px=$((mx + 56)) py=$((my + 315))
xdotool mousemove --sync $((px + 80)) $((py + 70))
sleep 0.4
xdotool mousemove --sync $((px + 153)) $((py + 20))
sleep 0.4
server_pid="$(pgrep -f "^Xvfb $DISPLAY " | head -1)"
"$build/voq-ping-meter" --window "$main" --pid "$app_pid" --interval-ms 10 --limit-ms "$limit_ms" \
  --stop-file "$work/stop" --out "$out/ping.log" --server-pid "$server_pid" --sample-after-ms 30 &
meter_pid=$!
xs_own meter_pid
sleep 1
start="$(date +%s.%N)"
xdotool click 1
step "clicked 下载 on scene 1"
for _ in $(seq 1 6000); do
  loaded && break
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended during the download or the install"
  sleep 0.1
done
loaded || fail "scene 1 was not installed within 10 minutes"
end="$(date +%s.%N)"
sleep 1
touch "$work/stop"
meter_rc=0
wait "$meter_pid" || meter_rc=$?
meter_pid=""
pak="$(find "$HOME" -path '*/Content/download/vray_scene/scene_1_large.pak' | head -1)"
[ -n "$pak" ] || fail "the package was not installed into the engine"
cp "$work/app.log" "$out/" 2>/dev/null || true
grep -A1 -E '^(stall|machine) ' "$out/ping.log" | head -40 || true
summary="$(tail -n 1 "$out/ping.log")"
step "$summary"
step "from the click to installed: $(python3 -c "print('%.1f' % ($end - $start))") s ($mib MiB)"
step "load average at the end: $(cat /proc/loadavg)"
case "$summary" in pings=*) ;; *) fail "the ping meter gave no summary" ;; esac
[ "$meter_rc" = 0 ] || fail "the GUI thread stalled above ${limit_ms} ms (see $out/ping.log)"
step "passed: no stall above ${limit_ms} ms from the click to installed ($out)"

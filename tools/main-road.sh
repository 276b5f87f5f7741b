#!/usr/bin/env bash
# Walks the program's main road from outside the way a person would, under
# Xvfb against the stand-in platform and the stand-in scene player (same
# set-up as tools/screenshots.sh: a private copy of VOQVR in a fresh HOME,
# xdotool for real X clicks, voq-screenshot for pictures):
#   sign in as demo/demo123 -> the scene library's cards -> hover a free card,
#   "下载" -> the ring with its percentage -> "正在安装场景中…" -> "打开" ->
#   the stand-in player starts and gets the load command for that scene,
#   while two players of another copy of the program (another home, their
#   own engine folder, no window) run beside it and are left alone;
# then the same for a second free scene through its detail popup; then an
# opening whose player never comes up says so on screen.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/main-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road main-road "VOQVR platform-sim player-sim voq-screenshot voq-layout-probe voq-gui-watch" "$@"

# ----- inside the X server -----
xs_copy_app
# Every start of the program runs with the watch of its GUI thread.
xs_gui_watch
xs_start_sim --slow-packages 2500
xs_prepare_env_with_player
xs_start_tray

# ----- 1. sign in -----
# (The stand-in serves the scene packages 2.5 s late, so that the ring can be seen.)
app_log() { iconv -f GBK -t UTF-8 -c "$HOME"/VOQVR_Data/LOG_TEXT/* 2>/dev/null || true; }
xs_start_app
# The banner's cover lies over the whole panel, the 推荐场景 cards too, while
# the banner loads; the layout is looked at once the login window has said
# (in its log) that the banner loaded, gave way to its notice, or, still
# loading at its bound, drew its cover back to the banner's own place.
banner_settled() {
  app_log | grep -qE 'LoginScenePublic: the banner (page has loaded|page has not loaded within|gives way)'
}
for _ in $(seq 1 600); do
  banner_settled && break
  sleep 0.1
done
banner_settled || fail "the login window never said its banner loaded, gave way or reached its bound"
xs_check_layout "the login window"
xs_sign_in_main demo demo123

# ----- 2. the scene library's cards -----
for _ in $(seq 1 50); do
  grep -q '"target":"/room/api/room/sceneList' "$record.live" 2>/dev/null && break
  sleep 0.1
done
sleep 3
shot "$out/01-library.png" $(xs_main_box)
xs_check_layout "the scene library"
step "library shown and whole ($out/01-library.png)"

# ----- 3. "下载" on a free card, then "打开" -----
# The cards' pictures are 173 x 138, in rows 184 pixels apart starting 56,315
# from the window's corner, 212 pixels apart; the card's button sits 153,20
# into its picture once the pointer is over the card.
card_xy() {  # column row -> the picture's top left corner (in the screen)
  echo "$((mx + 56 + $1 * 212)) $((my + 315 + $2 * 184))"
}
store_db="$HOME/VOQVR_Data/u"
loaded() {  # scene id -> the local store lists it as downloaded
  [ "$(sqlite3 "$store_db" "select count(*) from loaded_scenes where scene_id=$1" 2>/dev/null)" = 1 ]
}
sent_to_player() {  # scene id, name -> the player got a load of that scene's package, its texts in GBK
  xs_sent_to_player "$1" "scene_$1_v1.pak" "$2"
}
download_on_card() {  # column row id name
  local px py
  read -r px py < <(card_xy "$1" "$2")
  xdotool mousemove --sync $((px + 80)) $((py + 70))
  sleep 0.4
  xdotool mousemove --sync $((px + 153)) $((py + 20))
  sleep 0.4
  shot "$out/02-hover-$3.png" "$px" "$py" 173 138
  xdotool click 1
  step "clicked 下载 on $4 (scene $3)"
  # The ring with its percentage, then the install mask: pictures of the card
  # as it goes, until the store says the scene is downloaded.
  follow_card "$px" "$py" "$3"
  # The install (the package unpacked into the engine) ends with the mask
  # gone; the pointer still rests on the card, so its button shows "打开".
  sleep 3
  shot "$out/05-open-$3.png" "$px" "$py" 173 138
}
follow_card() {  # x y id: pictures of the card until the store lists the scene
  local n=0
  while [ $n -lt 150 ]; do
    n=$((n + 1))
    [ $n -le 40 ] && shot "$out/03-card-$3-$(printf %03d $n).png" "$1" "$2" 173 138
    loaded "$3" && break
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended during the download"
    sleep 0.1
  done
  loaded "$3" || fail "scene $3 is not in the store's downloaded scenes after 15 s"
  step "scene $3 is downloaded (store)"
  shot "$out/04-installing-$3.png" "$1" "$2" 173 138
}
open_on_card() {  # column row id
  local px py
  read -r px py < <(card_xy "$1" "$2")
  xdotool mousemove --sync $((px + 153)) $((py + 20)) click 1
  step "clicked 打开 on scene $3"
}
player_running() {  # a player process of this run's program runs
  [ -n "$(xs_our_players)" ]
}
wait_player() {  # id name
  for _ in $(seq 1 100); do
    sent_to_player "$1" "$2" && break
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while opening scene $1"
    sleep 0.2
  done
  player_running || fail "the stand-in player is not running"
  sent_to_player "$1" "$2" || fail "the stand-in player got no load of scene $1 named $2 in GBK (its log: $players)"
  step "the stand-in player got the load command for scene $1"
}

installed() {  # id: the package unpacked into the engine, the downloaded archive gone
  local pak
  pak="$(find "$HOME" -path '*/Content/download/vray_scene/scene_'"$1"'_v1.pak' | head -1)"
  [ -n "$pak" ] || fail "scene $1 was not installed into the engine"
  [ -z "$(find "$HOME" -name "scene_$1_v1.voqvr")" ] || fail "the downloaded package of scene $1 stayed"
  step "scene $1 installed: $pak"
}
# Another copy of the program under another home runs two players of the
# player's name from its own engine folder, without a window, told a port
# nobody listens on: 打开 neither counts nor ends them, and the load goes to
# this program's own player.
other_home="$work/other-home"
other_player="$other_home/VOQVR_Data/downloads/nbEngine/WindowsNoEditor/Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping"
mkdir -p "${other_player%/*}"
cp "$build/tools/player-sim/player-sim" "$other_player"
printf 'log=%s\nwindow=none\n' "$work/other-players.log" > "$work/other-players.switches"
start_other_player() {
  HOME="$other_home" VOQ_PLAYER_SIM_SWITCHES="$work/other-players.switches" \
    "$other_player" "-voqport=$(xs_free_port)" >> "$work/other-players.out" 2>&1 &
}
start_other_player; other_pid1=$!
start_other_player; other_pid2=$!
xs_own other_pid1 other_pid2
others_run() {  # both run, as the player's program
  [ "$(readlink "/proc/$other_pid1/exe" 2>/dev/null)" = "$other_player" ] &&
    [ "$(readlink "/proc/$other_pid2/exe" 2>/dev/null)" = "$other_player" ]
}
for _ in $(seq 1 50); do others_run && break; sleep 0.1; done
others_run || fail "the other copy's players did not start"
step "two players of another copy (home $other_home) run: $other_pid1 $other_pid2"
others_left_alone() {
  others_run || fail "a player of the other copy was ended"
  [ ! -s "$work/other-players.log" ] || fail "a player of the other copy got a datagram"
  step "the other copy's players still run and got nothing"
}

download_on_card 0 0 1 现代客厅
installed 1
open_on_card 0 0 1
sleep 2
shot "$out/06-opened-1.png" 0 0 1366 768
wait_player 1 现代客厅
others_left_alone

# ----- 4. the same through the detail popup -----
# A click on the picture of "标准餐厅" (scene 21, free) opens its detail over
# the window; its green button (830,132 from the window's corner) downloads
# and closes the popup, the card follows; opened again it says "打开场景".
xdotool mousemove --sync $((mx + 600)) $((my + 740))
sleep 0.3
read -r px py < <(card_xy 0 1)
detail_button() {  # picture name
  xdotool mousemove --sync $((px + 80)) $((py + 70)) click 1
  sleep 1.5
  shot "$out/$1" $(xs_main_box)
  xs_check_layout "the detail popup ($1)"
  xdotool mousemove --sync $((mx + 830)) $((my + 132)) click 1
}
detail_button 07-detail-21.png
step "clicked 下载场景 in the detail popup of 标准餐厅 (scene 21)"
follow_card "$px" "$py" 21
sleep 3
installed 21
xdotool mousemove --sync $((mx + 600)) $((my + 740))
sleep 0.3
detail_button 08-detail-open-21.png
step "clicked 打开场景 in the detail popup of scene 21"
wait_player 21 标准餐厅
others_left_alone

# ----- 5. an opening that gives up -----
# This program's player, started afresh, never shows its window: after the
# start's 60 s of polls, 300 ms apart, the opening says so on screen.
# (The opening of scene 21 ends 3 s after its load: until then another is refused.)
sleep 4
for p in $(xs_our_players); do kill "$p" 2>/dev/null || true; done
for _ in $(seq 1 50); do player_running || break; sleep 0.1; done
player_running && fail "this program's player did not end"
printf 'window=none\n' >> "$work/player.switches"
read -r px py < <(card_xy 0 0)
xdotool mousemove --sync $((px + 80)) $((py + 70))
sleep 0.4
open_on_card 0 0 1
for _ in $(seq 1 150); do
  app_log | grep -qF "启动场景失败:Error 10000" && break
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while its player was awaited"
  sleep 0.5
done
app_log | grep -qF "启动场景失败:Error 10000" || fail "the opening did not give up within 75 s"
sleep 0.5
shot "$out/09-gave-up.png" $(xs_main_box)
step "the opening gave up after the start's polls; its notice: $out/09-gave-up.png"
others_left_alone

# ----- 6. what the stand-in platform got -----
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
cp "$record" "$players" "$work/app.log" "$out/" 2>/dev/null || true
for id in 1 21; do
  got="$(grep -c '"target":"/static/scenes/scene_'"$id"'_v1.voqvr"' "$record" || true)"
  [ "$got" = 1 ] || fail "the package of scene $id was asked for $got times"
done
step "done: both scenes downloaded once, installed and opened in the stand-in player (pictures and logs in $out)"

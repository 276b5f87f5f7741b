#!/usr/bin/env bash
# Walks the user centre's scene library ("下载场景库") from outside the way a
# person would, under Xvfb against the stand-in platform and the stand-in
# scene player (same set-up as tools/main-road.sh: a private copy of VOQVR in a
# fresh HOME, xdotool for real X input, voq-screenshot for pictures):
#   sign in -> "下载" on scene 1 in the library (its package trickles in) ->
#   the user centre opens on "正在下载" with the card -> pause ("传输暂停",
#   stored paused) -> start (resumed with a byte range) -> the download ends
#   and the scene is installed -> "已下载" lists it -> "打开场景" opens it in
#   the stand-in player -> a style pill narrows the list and a second click
#   widens it again -> a download that breaks off reads "传输失败" -> its
#   delete in "正在下载" takes the card and the part of the package that
#   arrived -> delete in "已下载" asks, cancel keeps the scene, OK removes it
#   and its package.
# Starts the stand-in player: do not run it beside another script that does.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed);
# with VOQ_ROAD_SHOTS=1 the two tabs are also saved to docs/screenshots/.
#
#   bash tools/usercenter-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road usercenter-road "VOQVR platform-sim player-sim voq-screenshot voq-layout-probe voq-gui-watch" "$@"

# ----- inside the X server -----
xs_copy_app
# Every start of the program runs with the watch of its GUI thread.
xs_gui_watch
# Scene 1's package comes 64 bytes every 40 ms the first time, so that the
# card can be paused half-way; its resume and every later request at once.
xs_start_sim --trickle-package scene_1_v1.voqvr@40
xs_prepare_env_with_player
store_db="$HOME/VOQVR_Data/u"
sql() { sqlite3 "$store_db" "$1" 2>/dev/null || true; }
result_of() { sql "select result_type from my_transfer_history where id=$1 order by record_id desc limit 1"; }
loaded_bytes() { sql "select total_size from my_transfer_history where id=$1 order by record_id desc limit 1" | cut -d'|' -f1; }
is_loaded() { [ "$(sql "select count(*) from loaded_scenes where scene_id=$1")" = 1 ]; }
not_loaded() { ! is_loaded "$1"; }
result_is() { [ "$(result_of "$1")" = "$2" ]; }
bytes_over() { local b; b="$(loaded_bytes "$1")"; [ -n "$b" ] && [ "$b" -gt "$2" ]; }
resumed_with_range() { grep -q '"range":"bytes=[1-9][0-9]*-[0-9]*".*"target":"/static/scenes/scene_1_v1.voqvr"\|"target":"/static/scenes/scene_1_v1.voqvr".*"range":"bytes=[1-9]' "$record.live" 2>/dev/null; }

# ----- 1. sign in -----
xs_start_app
xs_sign_in_main demo demo123
xs_wait_for 100 "no scene list was asked for" grep -q '"target":"/room/api/room/sceneList' "$record.live"
sleep 3

# Places in the main window (from its top left corner).
LIB_TAB="329 36"      # the title bar's scene library tab
UC_TAB="629 36"       # the title bar's user centre tab
# The user centre's side menu takes its first 220 pixels.
TAB_LOADED="323 111"  # "已下载(n)" in the user centre
TAB_LOADING="463 111" # "正在下载(n)"
# The first card of a user-centre list: its top left corner; its buttons
# show under the pointer: pause, start and open at 155,18 from the corner,
# delete at 124,18.
# The card's top follows the filter lines' height (xs_uc_first_card_top).
UC_CARD_X=263; UC_CARD_Y=307
OPEN_BTN=155; DELETE_BTN=124
uc_find_cards() { UC_CARD_Y="$(xs_uc_first_card_top)"; }
uc_card_button() {  # x offset of the button in the card -> hovers the first card and clicks that button
  xs_hover_main $((UC_CARD_X + 80)) $((UC_CARD_Y + 70))
  xs_click_main $((UC_CARD_X + $1)) $((UC_CARD_Y + 19)) "${2:-0.8}"
}

# ----- 2. "下载" on scene 1 in the library -----
lib_card_download() {  # column row: hover the library card, click its button
  local px=$((56 + $1 * 212)) py=$((315 + $2 * 184))
  xs_hover_main $((px + 80)) $((py + 70))
  xs_click_main $((px + 153)) $((py + 20))
}
lib_card_download 0 0
xs_wait_for 100 "scene 1 has no transfer record after 下载" result_is 1 0
step "scene 1 is downloading (record waiting/running)"

# ----- 3. the user centre opens on the downloading tab -----
xs_click_main $UC_TAB 1.5
shot "$out/01-downloading.png" $(xs_main_box)
xs_wait_for 300 "scene 1 did not get 3000 bytes" bytes_over 1 3000
shot "$out/02-progress.png" $(xs_main_box)
uc_find_cards
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-downloading.png" $(xs_main_box) 565
xs_check_layout "the downloading tab"
step "the downloading tab shows scene 1 with its bar ($out/02-progress.png)"

# ----- 4. pause, then start -----
uc_card_button $OPEN_BTN
xs_wait_for 50 "pause did not store scene 1 paused" result_is 1 5
shot "$out/03-paused.png" $(xs_main_box)
step "paused: stored result 5 at $(loaded_bytes 1) bytes"
sleep 0.8
uc_card_button $OPEN_BTN
xs_wait_for 100 "start did not resume scene 1 with a byte range" resumed_with_range
step "started again: the package was asked for with a byte range"
xs_wait_for 600 "scene 1 was not downloaded and installed" is_loaded 1
step "scene 1 is downloaded and installed"
sleep 2

# ----- 5. the downloaded tab, open -----
xs_click_main $UC_TAB 1.5
xs_click_main $TAB_LOADED 1.5
shot "$out/04-downloaded.png" $(xs_main_box)
uc_find_cards
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-scenes.png" $(xs_main_box) 565
xs_check_layout "the downloaded tab"
uc_card_button $OPEN_BTN 2
for _ in $(seq 1 100); do
  [ -s "$players" ] && grep -q 'scene_1_v1.pak' "$players" 2>/dev/null && break
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while opening scene 1"
  sleep 0.2
done
grep -q 'scene_1_v1.pak' "$players" 2>/dev/null || fail "the stand-in player got no load of scene 1"
[ -n "$(xs_our_players)" ] || fail "the stand-in player is not running"
step "打开场景: the stand-in player got the load command for scene 1"
# The player's window opened over the corner of the screen: the main window comes back on top.
xdotool windowraise "$main"
sleep 1

# ----- 6. a style pill narrows the downloaded list -----
# "北欧" (style 5): scene 1 ("现代", "简约") leaves the list; a second click
# brings it back. The card's corner is compared before, during and after.
STYLE_PILL="402 164"  # "北欧"
card_crop() { shot "$1" $((mx + UC_CARD_X + 20)) $((my + UC_CARD_Y + 40)) 80 60; }
xs_hover_main 600 600
card_crop "$out/05-card-before.png"
xs_click_main $STYLE_PILL 1.5
shot "$out/05-style.png" $(xs_main_box)
card_crop "$out/05-card-style.png"
cmp -s "$out/05-card-before.png" "$out/05-card-style.png" && fail "the style 北欧 kept scene 1 in the list"
xs_click_main $STYLE_PILL 1.5
xs_hover_main 600 600
card_crop "$out/05-card-after.png"
shot "$out/06-style-off.png" $(xs_main_box)
cmp -s "$out/05-card-before.png" "$out/05-card-after.png" || fail "a second click on 北欧 did not bring scene 1 back"
step "style 北欧 narrows the downloaded list, a second click widens it ($out/05-style.png)"

# ----- 7. a download that breaks off -----
curl -s -d name=scene_21_v1.voqvr "http://127.0.0.1:$port/simadmin/break-package" | grep -q true \
  || fail "the stand-in did not take the broken package"
xs_click_main $LIB_TAB 2.5
lib_card_download 0 1
xs_wait_for 200 "the broken download of scene 21 is not stored failed" result_is 21 3
xs_click_main $UC_TAB 1.5
shot "$out/07-failed.png" $(xs_main_box)
step "the broken download reads 传输失败 (stored result 3)"

# ----- 7b. its delete in the downloading tab -----
part_of_21() { find "$HOME" -name 'scene_21_v1.voqvr' | grep -q .; }
part_of_21 || fail "the broken download of scene 21 left nothing to resume from"
uc_card_button $DELETE_BTN 1.5
xs_wait_for 50 "delete in 正在下载 did not store scene 21 deleted" result_is 21 6
no_part_of_21() { ! part_of_21; }
xs_wait_for 50 "the part of scene 21's package stayed after its delete" no_part_of_21
xs_hover_main 600 600
shot "$out/07-deleted-download.png" $(xs_main_box)
step "delete in 正在下载: scene 21's record reads deleted and the part of its package is gone"

# ----- 8. delete asks -----
# The question box (400 x 240 inside a 5-pixel shadow, 410 x 250 in all;
# on a screen without compositing, as Xvfb's, inside a 1-pixel line, 402 x
# 242, its panel in the same place): "取消" at 124,203 and "确定" at 286,203
# from the shadowed box's corner.
delete_box() {  # -> bx, by: that corner of the box delete opens (centred over the main window)
  uc_card_button $DELETE_BTN 1.5
  local w found="" inset=0
  for _ in $(seq 1 30); do
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if [ "$WIDTH" = 410 ] && [ "$HEIGHT" = 250 ]; then found=$w inset=0; break; fi
      if [ "$WIDTH" = 402 ] && [ "$HEIGHT" = 242 ]; then found=$w inset=4; break; fi
    done
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "delete opened no question box"
  bx=$((X - inset)); by=$((Y - inset))
  xs_check_layout "the delete question"
}
xs_click_main $TAB_LOADED 1.5
delete_box
shot "$out/08-delete-box.png" 0 0 1366 768
xdotool mousemove --sync $((bx + 124)) $((by + 203)) click 1
sleep 1
is_loaded 1 || fail "取消 in the delete box removed scene 1"
step "delete, 取消: scene 1 stays"
delete_box
xdotool mousemove --sync $((bx + 286)) $((by + 203)) click 1
xs_wait_for 50 "确定 in the delete box did not remove scene 1" not_loaded 1
# The record goes first, the package just after it in the same click.
pak_gone() { [ -z "$(find "$HOME" -name 'scene_1_v1.pak')" ]; }
xs_wait_for 50 "the installed package of scene 1 stayed" pak_gone
sleep 1
shot "$out/09-deleted.png" $(xs_main_box)
step "delete, 确定: scene 1 and its package are gone"

step "done (pictures and logs in $out)"

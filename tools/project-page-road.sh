#!/usr/bin/env bash
# Walks the user centre's project page from outside the way a person would,
# under Xvfb against the stand-in platform (set-up as tools/plan-pages-road.sh:
# a private copy of VOQVR in a fresh HOME, xdotool for real X input,
# voq-screenshot for pictures):
#   sign in as demo/demo123 -> a second start "/external frandle 1#0" opens
#   the user centre's plans entry on "自制方案": the projects as cards, 8 a
#   page -> project 504's download button starts its (slow) package, its bar
#   moves -> "标准方案" shows the standard plans with only the style filter ->
#   "自制方案" again shows 504's download on the new card -> 506's address is
#   not a package: "无效的操作或数据", nothing asked for -> page 2 of the
#   projects -> opening project 502 shows its plans, "自制方案" comes back ->
#   "审核中" lists the published plans with the option bar -> "我收到的分享"
#   lists the shared scenes -> scene 61 ticked, "删除" asks, is confirmed and
#   withdraws share 2 -> a second start "/external frandle 1#502" opens 502's
#   plans.
# Does not start the stand-in player (opening a shared scene in it is walked
# by the library's roads).
# Exits non-zero at the first step that fails. Pictures stay in $VOQ_ROAD_DIR
# (default: a new temp folder, printed); with VOQ_ROAD_SHOTS=1 the tabs are
# also saved to docs/screenshots/.
#
#   bash tools/project-page-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road project-page-road "VOQVR platform-sim voq-screenshot voq-layout-probe" "$@"

# ----- inside the X server -----
xs_copy_app
xs_start_sim
xs_prepare_env

# ----- 1. sign in -----
xs_start_app
xs_sign_in_main demo demo123
sleep 3

page_shot() { shot "$1" $(xs_main_box); }
save_shot() {  # the tab whole (the layout check), and its README picture when asked for
  xs_check_layout "${1%.png}"
  [ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/$1" $(xs_main_box) 565
  return 0
}

# ----- 2. the plans entry opens on the custom tab with the projects -----
xs_second_start 0
xs_wait_for 100 "the projects were not asked for" grep -q '"target":"/frandle/project/plan/select/' "$record.live"
sleep 2
page_shot "$out/01-custom.png"
step "the projects are shown ($out/01-custom.png)"

# Places in the main window (from its top left corner), read off the pictures.
TAB_CUSTOM="${TAB_CUSTOM:-310 111}"
TAB_STANDARD="${TAB_STANDARD:-425 111}"
TAB_SHARE="${TAB_SHARE:-540 111}"
CARD_1="${CARD_1:-364 286}"          # the first project card's cover, its middle
CARD_DL_DX="${CARD_DL_DX:-53}"    # from a card's middle to its download button
CARD_DL_DY="${CARD_DL_DY:--69}"
CARD_STEP="${CARD_STEP:-209}"      # from one card to the next in a row
CARD_ROW="${CARD_ROW:-256}"
CARD_PER_ROW="${CARD_PER_ROW:-4}"        # from one row of cards to the next
PAGE_2="${PAGE_2:-712 713}"          # "2" of the page bar
SALE_REVIEW="${SALE_REVIEW:-471 170}"  # "审核中"
PLANS_HOME="${PLANS_HOME:-293 111}"  # the plan page's "自制方案"
SHARE_CARD="${SHARE_CARD:-566 286}"  # the second shared card's picture, its middle
SHARE_TICK_DX="${SHARE_TICK_DX:--76}"
SHARE_TICK_DY="${SHARE_TICK_DY:--58}"
SHARE_DELETE="${SHARE_DELETE:-357 180}"
BOX_OK="${BOX_OK:-627 447}"      # the question box's confirm button
if [ "${VOQ_ROAD_CALIBRATE:-}" = 1 ]; then
  xs_click_main $TAB_SHARE 3; set -- $SHARE_CARD; xs_hover_main "$1" "$2"; page_shot "$out/cal-shared.png"
  step "calibration: $out/01-custom.png, $out/cal-shared.png"; exit 0
fi
for v in "$TAB_CUSTOM" "$TAB_STANDARD" "$TAB_SHARE" "$CARD_1" "$PAGE_2" "$SALE_REVIEW" "$PLANS_HOME" \
         "$SHARE_CARD" "$SHARE_DELETE"; do
  [ "$v" != "0 0" ] || fail "a place on the page is not set"
done
card_xy() {  # n (0..7): the card's middle
  set -- $CARD_1 "$1"
  echo $(($1 + ($3 % CARD_PER_ROW) * CARD_STEP)) $(($2 + ($3 / CARD_PER_ROW) * CARD_ROW))
}
card_dl() { set -- $(card_xy "$1"); echo $(($1 + CARD_DL_DX)) $(($2 + CARD_DL_DY)); }

# ----- 3. project 504 (the third card) downloads its package slowly -----
xs_hover_main $(card_xy 2)
xs_click_main $(card_dl 2) 2
xs_wait_for 100 "504's package was not asked for" grep -q '"target":"/static/frandle/504.pak' "$record.live"
sleep 2
page_shot "$out/02-downloading.png"
step "504 downloads ($out/02-downloading.png)"

# ----- 4. the standard tab, then the custom tab again with 504's progress -----
xs_click_main $TAB_STANDARD 2
page_shot "$out/03-standard.png"
save_shot project-page-standard.png
step "the standard plans tab ($out/03-standard.png)"
before=$(xs_count_of /frandle/project/plan/select/)
xs_click_main $TAB_CUSTOM 1
xs_wait_for 100 "the projects were not asked for again" \
  xs_count_over /frandle/project/plan/select/ "$before"
sleep 2
page_shot "$out/04-custom-again.png"
save_shot project-page-custom.png
[ "$(xs_count_of /static/frandle/504.pak)" = 1 ] || fail "504's package was asked for again"
step "504's download shows on the new card ($out/04-custom-again.png)"

# ----- 5. 506's address is not a package -----
xs_hover_main $(card_xy 4)
xs_click_main $(card_dl 4) 1
page_shot "$out/05-not-a-package.png"
[ "$(xs_count_of /static/frandle/506)" = 0 ] || fail "506's address was asked for"
step "506 refused ($out/05-not-a-package.png)"

# ----- 6. page 2, then project 502's plans and back -----
xs_click_main $PAGE_2 2
xs_wait_for 50 "page 2 of the projects was not asked for" \
  grep -q 'currentPage=2' "$record.live"
page_shot "$out/06-page-2.png"
step "page 2 of the projects ($out/06-page-2.png)"
xs_click_main $TAB_CUSTOM 2
xs_click_main $(card_xy 1) 2
xs_wait_for 50 "502's plan materials were not asked for" grep -q '"target":"/frandle/material/search/byId/' "$record.live"
sleep 1
page_shot "$out/07-plans-502.png"
step "project 502's plans ($out/07-plans-502.png)"
xs_click_main $PLANS_HOME 2
page_shot "$out/08-back.png"
step "back to the projects ($out/08-back.png)"

# ----- 7. "审核中" lists the published plans with the option bar -----
before=$(xs_count_of /room/api/room/sceneList)
xs_click_main $SALE_REVIEW 2
xs_wait_for 50 "the published plans were not asked for" \
  xs_count_over /room/api/room/sceneList "$before"
sleep 1
page_shot "$out/09-under-review.png"
step "the plans under review ($out/09-under-review.png)"

# ----- 8. the shared scenes; 61 ticked and its share withdrawn -----
xs_click_main $TAB_SHARE 2
xs_wait_for 50 "the shared scenes were not asked for" grep -q '"target":"/room/api/roomShare/shareList' "$record.live"
sleep 2
page_shot "$out/10-shared.png"
save_shot project-page-shared.png
step "the shared scenes ($out/10-shared.png)"
set -- $SHARE_CARD
xs_hover_main "$1" "$2"
xs_click_main $(($1 + SHARE_TICK_DX)) $(($2 + SHARE_TICK_DY)) 1
xs_click_main $SHARE_DELETE 1.5
page_shot "$out/11-question.png"
xs_check_layout "the share withdrawal question"
xs_click_main $BOX_OK 2
xs_wait_for 50 "no share was withdrawn" grep -q '"target":"/room/api/roomShare/delete' "$record.live"
xs_received /room/api/roomShare/delete | grep -q 'shareIds=2' || fail "the withdrawal did not name share 2: $(xs_received /room/api/roomShare/delete)"
sleep 1
page_shot "$out/12-withdrawn.png"
step "share 2 withdrawn ($out/12-withdrawn.png)"

# ----- 9. a second start opens project 502's plans -----
before=$(xs_count_of /frandle/material/search/byId/)
xs_second_start 502
xs_wait_for 100 "502's plan materials were not asked for again" \
  xs_count_over /frandle/material/search/byId/ "$before"
sleep 3
page_shot "$out/13-second-start.png"
step "the second start shows 502's plans ($out/13-second-start.png)"
step "done (pictures in $out)"

#!/usr/bin/env bash
# Walks the standard plans page and the plan share form from outside the way
# a person would, under Xvfb against the stand-in platform (set-up as
# tools/usercenter-road.sh: a private copy of VOQVR in a fresh HOME, xdotool
# for real X input, voq-screenshot for pictures):
#   sign in as demo/demo123 -> a second start "/external frandle 1#0" opens
#   the user centre's plans entry (the project page); its tab "标准方案"
#   shows the standard plans page on "未上架" -> "已上架" lists standard scene 21 -> its tick
#   box turns on "下架" and "分享" -> "分享" opens the share form, a blank name
#   is refused and sends nothing, "  single " is shared as "single" ->
#   "下架" asks, is confirmed and takes scene 21 off sale; the list is empty.
# Does not start the stand-in player.
# Exits non-zero at the first step that fails. Pictures stay in $VOQ_ROAD_DIR
# (default: a new temp folder, printed); with VOQ_ROAD_SHOTS=1 the page is
# also saved to docs/screenshots/.
#
#   bash tools/plan-pages-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road plan-pages-road "VOQVR platform-sim voq-screenshot voq-layout-probe voq-gui-watch" "$@"

# ----- inside the X server -----
xs_copy_app
# Every start of the program runs with the watch of its GUI thread.
xs_gui_watch
xs_start_sim
xs_prepare_env

# ----- 1. sign in -----
xs_start_app
xs_sign_in_main demo demo123
sleep 3

# ----- 2. the plans entry shows the standard plans page -----
xs_second_start 0
sleep 2
# The plans entry is the project page; the standard plans are its second tab.
TAB_STANDARD="${TAB_STANDARD:-425 111}"
xs_click_main $TAB_STANDARD 2
shot "$out/01-standard.png" $(xs_main_box)
step "the plans entry is open ($out/01-standard.png)"

# Places in the main window (from its top left corner), read off 01-standard.png
# (the user centre's side menu takes its first 220 pixels).
SALE_ON="${SALE_ON:-545 240}"      # "已上架" of the sale filter
CARD="${CARD:-370 405}"            # the first card's picture, its middle
CARD_TICK="${CARD_TICK:-278 338}"  # the first card's tick box
BTN_OFF="${BTN_OFF:-410 290}"      # "下架"
BTN_SHARE="${BTN_SHARE:-463 290}"  # "分享"
if [ "${VOQ_ROAD_CALIBRATE:-}" = 1 ]; then
  xs_click_main $SALE_ON 2; xs_hover_main $CARD; shot "$out/cal.png" $(xs_main_box); exit 0
fi
for v in "$SALE_ON" "$CARD" "$CARD_TICK" "$BTN_OFF" "$BTN_SHARE"; do
  [ "$v" != "0 0" ] || fail "a place on the page is not set"
done
# The share form (400 x 240) sits in the middle of the overlay over the window.
FORM_NAME="${FORM_NAME:-565 385}"  # its name box
FORM_OK="${FORM_OK:-565 455}"      # its "确定"
BOX_OK="${BOX_OK:-627 447}"        # the question box's confirm button

# ----- 3. "已上架" lists standard scene 21 -----
xs_click_main $SALE_ON 2
xs_wait_for 100 "no list of on-sale standard scenes was asked for" grep -q '"target":"/room/api/room/sceneList' "$record.live"
sleep 1
xs_hover_main $CARD
xs_click_main $CARD_TICK
shot "$out/02-on-sale-ticked.png" $(xs_main_box)
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/standard-plans.png" $(xs_main_box) 565
xs_check_layout "the standard plans, a scene ticked"
step "scene 21 ticked ($out/02-on-sale-ticked.png)"

# ----- 4. share: a blank name is refused, "  single " is sent as "single" -----
xs_click_main $BTN_SHARE 1.5
shot "$out/03-share-form.png" $(xs_main_box)
xs_click_main $FORM_NAME 0.5
xdotool type --delay 30 '   '
xs_click_main $FORM_OK 1
[ "$(xs_count_of /room/api/roomShare/add)" = 0 ] || fail "a blank name was sent"
step "a blank name was refused"
xs_click_main $FORM_NAME 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 30 '  single '
shot "$out/04-share-typed.png" $(xs_main_box)
xs_click_main $FORM_OK 2
xs_wait_for 50 "the share did not reach the stand-in" grep -q '"target":"/room/api/roomShare/add' "$record.live"
xs_received /room/api/roomShare/add | grep -q 'userName=single\(\\u0026\|"\|&\)' || fail "the share did not name single: $(xs_received /room/api/roomShare/add)"
xs_received /room/api/roomShare/add | grep -q 'roomIds=21' || fail "the share did not name scene 21"
shot "$out/05-shared.png" $(xs_main_box)
step "scene 21 shared with single ($out/05-shared.png)"

# ----- 5. take it off sale (the card is still ticked) -----
xs_click_main $BTN_OFF 1.5
shot "$out/06-question.png" $(xs_main_box)
xs_check_layout "the off-sale question"
xs_click_main $BOX_OK 2
xs_wait_for 50 "no soldOut request" grep -q '"target":"/room/api/room/soldOut' "$record.live"
xs_received /room/api/room/soldOut | grep -q 'roomId=21' || fail "soldOut did not name scene 21"
sleep 1
shot "$out/07-off-sale.png" $(xs_main_box)
step "scene 21 taken off sale ($out/07-off-sale.png)"
step "done (pictures in $out)"

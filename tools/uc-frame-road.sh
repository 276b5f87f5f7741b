#!/usr/bin/env bash
# Walks the user centre's frame, its panoramas and its help page from outside
# the way a person would, under Xvfb against the stand-in platform (same
# set-up as tools/main-road.sh: a private copy of VOQVR in a fresh HOME,
# xdotool for real X input, voq-screenshot for pictures):
#   sign in -> the title bar's user-centre tab opens the side menu on
#   "下载场景库" -> "帐号管理" asks for the points balance at every click ->
#   "我的全景图" lists page 1 of the single-space panoramas (one signed query)
#   -> "多空间" asks type 2 from page 1 -> page 3, then a search that stays on
#   page 3 -> a card's tick enables 删除 and 重命名; a short name sends nothing,
#   a good one renames -> 全选 then 删除 sends every id joined by "," -> a
#   picture opens "单击打开全景图" with its QR code (73, then 191 pixels) and a
#   click opens the signed view address -> "帮助中心": its links open their
#   pages; "检查更新" against the running version starts nothing, against a
#   newer one (the updater put in place after start-up) starts the updater in
#   manual mode and VOQVR runs on -> the sibling-tool button shows
#   "FormIntroduceFrandle".
# Does not start the stand-in player. Exits non-zero with a message at the
# first step that fails. Pictures stay in $VOQ_ROAD_DIR (default: a new temp
# folder, printed); with VOQ_ROAD_SHOTS=1 the README's pictures are renewed.
#
#   bash tools/uc-frame-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road uc-frame-road "VOQVR platform-sim voq-screenshot voq-updater-stub voq-layout-probe" "$@"

# ----- inside the X server -----
# The program runs from a folder of its own: the updater is put beside it later.
mkdir -p "$work/program"
xs_copy_app "$work/program"
# One query item of the last request to a path ("" when missing).
last_param() {
  xs_received "$1" | tail -1 | python3 -c '
import json, sys, urllib.parse
target = json.loads(sys.stdin.readline())["target"]
q = urllib.parse.parse_qs(urllib.parse.urlsplit(target).query, keep_blank_values=True)
print(q.get(sys.argv[1], [""])[0])' "$2"
}
opened_has() { grep -qF -- "$1" "$work/opened.txt" 2>/dev/null; }
# The colour "r,g,b" of a pixel of the main window as it is on the screen now.
pixel() {  # x y (from the window's corner)
  shot "$work/pixel.png" $((mx + $1)) $((my + $2)) 1 1
  xs_png_pixels "$work/pixel.png"
}
# How many pixels of a row of the main window are dark (the QR code's modules).
dark_run() {  # y x0 x1
  shot "$work/strip.png" $((mx + $2)) $((my + $1)) $(($3 - $2)) 1
  xs_png_pixels "$work/strip.png" | awk -F, '$1 < 60 && $2 < 60 && $3 < 60' | grep -c . || true
}

xs_start_sim --panorama-showcase 17
xs_prepare_env

# ----- 1. sign in -----
xs_start_app
xs_sign_in_main demo demo123
sleep 3

# Places in the main window (from its top left corner), read off the pictures.
UC_TAB="629 36"                 # the title bar's user-centre tab
MENU_X=110                      # the side menu's entries, their middle
MENU_TOP="${MENU_TOP:-66}"      # the top of the first entry
entry_y() { echo $((MENU_TOP + $1 * 81 + 40)); }  # menu row (0..5) -> its middle
click_entry() { xs_click_main $MENU_X "$(entry_y "$1")" "${2:-1.2}"; }

# ----- 2. the title bar enters the user centre on page 0 -----
xs_click_main $UC_TAB 1.5
xs_main_shot "$out/01-usercentre.png"
xs_check_layout "the user centre, 下载场景库"
[ "$(pixel 10 "$(entry_y 1)")" = "51,57,61" ] || fail "no dark side menu beside the pages"
[ "$(pixel 10 "$(entry_y 0)")" = "41,46,49" ] || fail "the first entry (下载场景库) is not marked"
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-frame.png" $(xs_main_box) 565
step "the user centre opens on 下载场景库 beside its side menu ($out/01-usercentre.png)"

# ----- 3. 帐号管理 asks for the balance at every click -----
balance=/legacy/pay/acountAmount
before="$(xs_count_of $balance)"
click_entry 4 1.5
xs_wait_for 50 "帐号管理 did not ask for the points balance" xs_count_over $balance "$before"
xs_main_shot "$out/02-account.png"
xs_check_layout "帐号管理"
xs_hover_main 700 700
[ "$(pixel 10 "$(entry_y 4)")" = "41,46,49" ] || fail "帐号管理 is not marked after its click"
before="$(xs_count_of $balance)"
click_entry 4 1.5
xs_wait_for 50 "a second click on 帐号管理 did not ask again" xs_count_over $balance "$before"
step "帐号管理 asks for the balance at each click"

# ----- 4. 我的全景图: one signed query of page 1 of the single-space panoramas -----
query=/pano360/pano/query
click_entry 3 2
xs_wait_for 50 "我的全景图 asked for no list" xs_count_over $query 0
sleep 1
[ "$(xs_count_of $query)" = 1 ] || fail "the first showing asked $(xs_count_of $query) times, not once"
[ "$(last_param $query type)" = 1 ] || fail "the first list is not of type 1"
[ "$(last_param $query pageIndex)" = 1 ] || fail "the first list is not page 1"
[ "$(last_param $query pageSize)" = 8 ] || fail "the first list is not 8 a page"
[ -n "$(last_param $query access_token)" ] || fail "the list request is not signed"
xs_hover_main 1000 700
xs_main_shot "$out/03-panoramas.png"
xs_check_layout "我的全景图"
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-panoramas.png" $(xs_main_box) 565
step "我的全景图 lists page 1 of 单空间, 8 a page, signed ($out/03-panoramas.png)"

# Places on the panorama page, the popup and the help page, read off the pictures.
TYPE_SINGLE="${TYPE_SINGLE:-410 164}"   # "单空间"
TYPE_MULTI="${TYPE_MULTI:-482 164}"     # "多空间"
SEARCH_BOX="${SEARCH_BOX:-1000 107}"     # the search box
PAGE_3="${PAGE_3:-737 713}"             # "3" in the page bar
CARD_PIC="${CARD_PIC:-353 320}"         # the first card's picture
CARD_TICK="${CARD_TICK:-278 263}"       # the first card's tick box (shows under the pointer)
CHOOSE_ALL="${CHOOSE_ALL:-279 214}"     # the select-all box
BTN_DELETE="${BTN_DELETE:-357 214}"     # "删除"
BTN_RENAME="${BTN_RENAME:-414 214}"     # "重命名"
BOX_OK="${BOX_OK:-627 447}"         # the name box's OK (the box is centred on the screen)
POP_LAYER="${POP_LAYER:-565 396}"       # the popup's layer, its middle
POP_ZOOM="${POP_ZOOM:-888 553}"         # the popup's zoom button
POP_CLOSE="${POP_CLOSE:-905 184}"       # the popup's close button
POP_CODE_ROW="${POP_CODE_ROW:-520}"   # a row through both code sizes; its x range below
POP_CODE_X0="${POP_CODE_X0:-680}"; POP_CODE_X1="${POP_CODE_X1:-886}"
LINK_CHECK="${LINK_CHECK:-428 268}"     # "检查更新"
LINK_HELP="${LINK_HELP:-316 312}"       # "帮助中心"
LINK_LOG="${LINK_LOG:-428 312}"         # "更新日志"
BTN_QQ="${BTN_QQ:-445 219}"             # "QQ联系"
TOOL_BTN="${TOOL_BTN:-105 714}"         # the sibling-tool button under the menu
if [ "${VOQ_ROAD_CALIBRATE:-}" = 1 ]; then
  xs_click_main $UC_TAB 1.5; xs_main_shot "$out/cal-frame.png"
  click_entry 3 2; xs_main_shot "$out/cal-pano.png"
  xs_hover_main $CARD_PIC; xs_main_shot "$out/cal-hover.png"
  xs_click_main $CARD_PIC 2; xs_main_shot "$out/cal-popup.png"
  xs_click_main $POP_CLOSE 1; click_entry 5 1.5; xs_main_shot "$out/cal-help.png"
  exit 0
fi

# ----- 5. "多空间" asks type 2 from page 1; page 3; a search stays on page 3 -----
before="$(xs_count_of $query)"
xs_click_main $TYPE_MULTI 2
xs_wait_for 50 "多空间 asked for no list" xs_count_over $query "$before"
[ "$(last_param $query type)" = 2 ] || fail "多空间 did not ask for type 2"
[ "$(last_param $query pageIndex)" = 1 ] || fail "多空间 did not start from page 1"
before="$(xs_count_of $query)"
xs_click_main $PAGE_3 2
xs_wait_for 50 "page 3 was not asked for" xs_count_over $query "$before"
[ "$(last_param $query pageIndex)" = 3 ] || fail "the page bar did not ask for page 3"
before="$(xs_count_of $query)"
xs_click_main $SEARCH_BOX 0.5
xs_type_each '漫游'
[ "$(xs_count_of $query)" = "$before" ] || fail "typing in the search box sent a request"
xdotool key Return
xs_wait_for 50 "the search asked for no list" xs_count_over $query "$before"
[ "$(last_param $query pageIndex)" = 3 ] || fail "the search left page 3"
[ "$(last_param $query name)" = "漫游" ] || fail "the search did not send its text"
xs_main_shot "$out/04-search.png"
step "多空间 from page 1, page 3, and a search that stays on page 3 ($out/04-search.png)"
# Back to everything of type 1 on page 1.
xs_click_main $SEARCH_BOX 0.3
xdotool key ctrl+a BackSpace
before="$(xs_count_of $query)"
xs_click_main $TYPE_SINGLE 2
xs_wait_for 50 "单空间 asked for no list" xs_count_over $query "$before"
[ "$(last_param $query type)" = 1 ] && [ "$(last_param $query pageIndex)" = 1 ] || fail "单空间 is not page 1 of type 1"
xdotool key Return
sleep 1.5

# ----- 6. a ticked card: rename (a short name first), then select-all and delete -----
xs_hover_main $CARD_PIC
xs_click_main $CARD_TICK 0.8
xs_main_shot "$out/05-ticked.png"
updates="$(xs_count_of /pano360/pano/update)"
xs_click_main $BTN_RENAME 1.5
xdotool type --delay 60 'abc'
xs_click_main $BOX_OK 1.5
sleep 0.5
[ "$(xs_count_of /pano360/pano/update)" = "$updates" ] || fail "a three-character name was sent"
xs_main_shot "$out/06-short-name.png"
xs_click_main $BTN_RENAME 1.5
xdotool type --delay 60 'road_renamed'
xs_check_layout "the rename box"
xs_click_main $BOX_OK 2
xs_wait_for 50 "a good name was not sent" xs_count_over /pano360/pano/update "$updates"
[ "$(last_param /pano360/pano/update name)" = road_renamed ] || fail "the rename sent another name"
step "a three-character name sends nothing, 'road_renamed' renames the ticked card"
sleep 1
xs_click_main $CHOOSE_ALL 0.8
xs_main_shot "$out/07-all.png"
deletes="$(xs_count_of /pano360/pano/delete)"
xs_click_main $BTN_RENAME 1
[ "$(xs_count_of /pano360/pano/update)" = "$((updates + 1))" ] || fail "rename acted with every card chosen"
xs_click_main $BTN_DELETE 2
xs_wait_for 50 "select-all and 删除 sent no delete" xs_count_over /pano360/pano/delete "$deletes"
ids="$(last_param /pano360/pano/delete id)"
[ "$(echo "$ids" | tr ',' '\n' | grep -c .)" = 8 ] || fail "the delete did not send the 8 chosen ids joined by ',': $ids"
step "全选 + 删除 sent $ids in one request, without a question"
sleep 1.5

# ----- 7. the panorama popup: QR code sizes, the signed view address -----
xs_click_main $CARD_PIC 2
xs_main_shot "$out/08-popup.png"
xs_check_layout "the panorama popup, its code small"
small="$(dark_run $POP_CODE_ROW $POP_CODE_X0 $POP_CODE_X1)"
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-panorama-popup.png" $(xs_main_box) 565
xs_click_main $POP_ZOOM 1
xs_main_shot "$out/09-popup-large.png"
xs_check_layout "the panorama popup, its code large"
large="$(dark_run $POP_CODE_ROW $POP_CODE_X0 $POP_CODE_X1)"
[ "$large" -gt "$small" ] || fail "the zoom button did not enlarge the QR code ($small -> $large dark pixels)"
xs_click_main $POP_LAYER 1
xs_wait_for 30 "the layer click opened no view page" opened_has "/pano360/qz/view?id="
grep -F "/pano360/qz/view?id=" "$work/opened.txt" | tail -1 | grep -q '&UI=1001&TS=[0-9]*&access_token=[0-9a-f]\{32\}$' \
  || fail "the opened view address is not signed: $(tail -1 "$work/opened.txt")"
step "the popup shows its QR code small, then large; a click opens the signed view address"
xs_click_main $POP_CLOSE 1

# ----- 8. 帮助中心 -----
click_entry 5 1.5
xs_main_shot "$out/10-help.png"
xs_check_layout "帮助中心"
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/usercenter-help.png" $(xs_main_box) 565
xs_click_main $LINK_HELP 1
xs_wait_for 30 "帮助中心 opened nothing" opened_has "/help/help.html#master_intro"
xs_click_main $LINK_LOG 1
xs_wait_for 30 "更新日志 opened nothing" opened_has "/help/version.html"
xs_click_main $BTN_QQ 1
xs_wait_for 30 "QQ联系 opened nothing" opened_has "/messenger/msgrd?v=3&uin="
step "帮助中心, 更新日志 and QQ联系 open their pages ($out/10-help.png)"

# ----- 9. 检查更新: the running version starts nothing, a newer one the updater -----
updater="$work/program/VOQVR_Updater_1.1.7.6"
checks="$(xs_count_of /rest/pub/api/check)"
xs_click_main $LINK_CHECK 0.6
xs_wait_for 50 "检查更新 asked nothing" xs_count_over /rest/pub/api/check "$checks"
xs_main_shot "$out/11-latest.png"
if [ -e "$updater.args" ]; then fail "an updater was started for the running version"; fi
curl -s -d version=1.1.7.7 "http://127.0.0.1:$port/simadmin/publish" | grep -q true || fail "the stand-in did not publish 1.1.7.7"
cp "$build/voq-updater-stub" "$updater" || fail "no updater stub to put in place"
checks="$(xs_count_of /rest/pub/api/check)"
xs_click_main $LINK_CHECK 0.6
xs_wait_for 50 "the second 检查更新 asked nothing" xs_count_over /rest/pub/api/check "$checks"
xs_wait_for 50 "the updater was not started" test -s "$updater.args"
[ "$(sed -n 1p "$updater.args")" = 1 ] || fail "the updater did not get one argument"
sed -n 2p "$updater.args" | grep -q '^MAN#' || fail "the updater is not in manual mode: $(sed -n 2p "$updater.args")"
[ "$(sed -n 2p "$updater.args" | tr '#' '\n' | wc -l)" = 8 ] || fail "the updater's argument has not eight fields"
[ -s "$HOME/VOQVR_Data/v" ] || fail "the release notes were not written"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended after starting the updater"
step "检查更新: 1.1.7.6 starts nothing; 1.1.7.7 starts the updater with MAN, VOQVR runs on"

# ----- 10. the sibling-tool button -----
[ "$(pixel 150 650)" = "51,57,61" ] || fail "the side menu is not below the sibling-tool button"
xs_click_main $TOOL_BTN 2
xs_main_shot "$out/12-tool.png"
xs_check_layout "the sibling tool's introduction"
# The introduction popup (dark, 990 wide) now lies over the menu.
[ "$(pixel 150 650)" = "30,30,30" ] || fail "the sibling-tool button did not show FormIntroduceFrandle"
step "the sibling tool is not installed: its button shows FormIntroduceFrandle ($out/12-tool.png)"
step "all steps passed; pictures in $out"

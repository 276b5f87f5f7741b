#!/usr/bin/env bash
# Walks "我的素材库" from outside the way a person would: under Xvfb, against
# the stand-in platform (eight demo groups, requests recorded), the page shown
# signed in by voq-stage-forms under the real popup overlay and driven with
# real X input (xdotool):
#   the grid: the create card and 7 groups on page 1, the 8th alone on page 2;
#   hover shows the group buttons; the create card opens "新建分组" and the
#   new group is listed after the server's answer; delete asks, cancel sends
#   nothing, OK deletes (both clicked in the box); a group click opens its
#   materials ("》卧室材质", 10 + 1 on two pages); the collected one's delete
#   on page 2 removes the collection and page 1 is shown; "我的素材库" goes
#   back; with the quota used up the button shows the "matLimite" notice.
# Exits non-zero at the first step that fails. Pictures stay in
# $VOQ_ROAD_DIR (default: a new temp folder, printed); --pictures DIR also
# writes the README's pictures there. No stand-in player is started.
#
#   bash tools/my-materials-road.sh [--pictures docs/screenshots]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_pictures_arg "$@"
xs_road my-materials-road "voq-stage-forms platform-sim voq-screenshot voq-layout-probe" "$@"

# ----- inside the X server -----
xs_stage_begin

# The card grid: 203 x 250 cards from the view's corner, GAP apart.
GX=53 GY=121 CW=203 CH=250 GAP="${VOQ_MM_GAP:-6}"
card_xy() {  # index on the page (0..7) -> cx cy: the card's corner in the window
  local i="$1"
  cx=$((GX + (i % 5) * (CW + GAP))) cy=$((GY + (i / 5) * (CH + GAP)))
}

open_page() {  # stand-in switches...
  xs_stage_close
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; sim_pid=""; }
  xs_start_sim --material-groups grid "$@"
  xs_prepare_env
  xs_stage_open "the page" --page materials -
  xs_wait_request GET /rest/material/api/group/mine 0 "the group list"
  sleep 1
}
# Pointer and keys, relative to the window's corner.
move() { xdotool mousemove --sync $((fx + $1)) $((fy + $2)); sleep 0.4; }
click() { xdotool mousemove --sync $((fx + $1)) $((fy + $2)) click 1; sleep 0.5; }
page_shot() {  # file
  sleep 0.6
  shot "$out/$1" "$fx" "$fy" 1130 760
}
doc_shot() {  # name: the page whole (the layout check), and its README picture when asked
  xs_check_layout "${1%.png}"
  [ -n "$pictures" ] || return 0
  shot "$pictures/$1" "$fx" "$fy" 1130 760 565
}
deletes() {  # DELETE requests so far, whatever their path
  python3 - "$record.live" <<'PY'
import json, sys
n = 0
try:
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        try:
            n += json.loads(line)["method"] == "DELETE"
        except Exception:
            pass
except OSError:
    pass
print(n)
PY
}
# The confirmation box is a window of its own (410 x 250 with its shadow;
# 402 x 242 within its line on a screen without compositing, as Xvfb's, its
# panel in the same place): the shadowed box's corner, and its buttons from
# there ("取消" left, "确定" right).
box_size() { [ "$1x$2" = 410x250 ] || [ "$1x$2" = 402x242 ]; }
box_find() {  # what -> bx by
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --pid "$fpid" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if box_size "$WIDTH" "$HEIGHT"; then
        bx=$((X - (410 - WIDTH) / 2)) by=$((Y - (250 - HEIGHT) / 2))
        xs_check_layout "$1: the question"
        return 0
      fi
    done
    sleep 0.1
  done
  fail "$1: no confirmation box"
}
box_gone() {  # what
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 1 50); do
    local open=0
    for w in $(xdotool search --onlyvisible --pid "$fpid" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      box_size "$WIDTH" "$HEIGHT" && open=1
    done
    [ "$open" = 0 ] && return 0
    sleep 0.1
  done
  fail "$1: the confirmation box stayed open"
}
box_click() {  # cancel|ok
  local x=$((bx + 124))
  [ "$1" = ok ] && x=$((bx + 286))
  xdotool mousemove --sync "$x" $((by + 203)) click 1
  sleep 0.5
}
# A hovered card shows its delete picture at (103, 19) and its rename
# picture at (140, 19) from the card's corner.
group_delete_button() {  # card index: hover the card, then its delete button
  card_xy "$1"
  move $((cx + 100)) $((cy + 100))
  move $((cx + 103)) $((cy + 19))
  click $((cx + 103)) $((cy + 19))
}

# ----- the group grid -----
open_page
page_shot 01-groups.png
doc_shot my-materials-groups.png
step "the grid: the group list asked for"

# Hover over a group card (index 2): its rename and delete buttons.
card_xy 2
move $((cx + 100)) $((cy + 100))
page_shot 02-group-hover.png
step "hovered a group card"

# The create card opens "新建分组"; the new group is listed once the server agreed.
n=$(xs_count_requests GET /rest/material/api/group/mine)
card_xy 0
click $((cx + 100)) $((cy + 100))
sleep 1
page_shot 03-create-form.png
click 565 385
xs_typein "Study"
click 655 455
xs_wait_request POST /rest/material/api/group/ 0 "the new group"
xs_wait_request GET /rest/material/api/group/mine "$n" "the grid reloaded after the new group"
page_shot 04-created.png
step "create card: the group form, the new group, the grid reloaded"

# Delete asks; cancel sends nothing, OK deletes and reloads ("厨房", card 6;
# card 3 is the locked "系统分组", which offers no delete).
group_delete_button 6
box_find "delete a group"
"$build/voq-screenshot" "$out/05-delete-box.png" "$bx" "$by" 410 250 || fail "no screenshot of the box"
page_shot 05-delete-page.png
box_click cancel
box_gone "cancel"
sleep 0.5
[ "$(deletes)" = 0 ] || fail "cancel sent a delete"
step "delete asked; cancel closed the box and sent nothing"

n=$(xs_count_requests GET /rest/material/api/group/mine)
group_delete_button 6
box_find "delete a group again"
box_click ok
box_gone "OK"
for _ in $(seq 1 100); do [ "$(deletes)" -gt 0 ] && break; sleep 0.1; done
[ "$(deletes)" = 1 ] || fail "OK sent $(deletes) deletes, not one"
xs_wait_request GET /rest/material/api/group/mine "$n" "the grid reloaded after the delete"
page_shot 05-deleted.png
step "delete OK: the group deleted, the grid reloaded"

# A group click opens its materials: "卧室材质" (card 5, ten own materials and
# one collected) asks for page 1 and shows two pages; the bar's "2" shows the
# eleventh alone.
card_xy 5
click $((cx + 100)) $((cy + 100))
xs_wait_request GET '/rest/material/api/page/*' 0 "the materials of 卧室材质" "page=1"
sleep 1
page_shot 06-materials.png
doc_shot my-materials-group.png
step "a group's materials: page 1 asked for"

# Page 2: the collected material alone, its delete at the card's corner.
# OK removes the collection; page 2 is gone, so page 1 is shown, without it.
n=$(xs_count_requests GET '/rest/material/api/page/*' "page=2")
click 591 722
xs_wait_request GET '/rest/material/api/page/*' "$n" "page 2 of 卧室材质" "page=2"
sleep 1
move 100 300
move 160 258
page_shot 07-page-two.png
n=$(xs_count_requests GET '/rest/material/api/page/*' "page=1")
click 160 258
box_find "delete the collected material"
box_click ok
box_gone "OK on the material"
xs_wait_request DELETE '/rest/material/api/coll/*' 0 "the collection removed"
xs_wait_request GET '/rest/material/api/page/*' "$n" "page 1 after page 2 went" "page=1"
sleep 1
page_shot 08-after-delete.png
step "page 2: the collected material deleted, page 1 shown"

# "我的素材库" goes back to the groups, reloaded.
n=$(xs_count_requests GET /rest/material/api/group/mine)
click 60 90
xs_wait_request GET /rest/material/api/group/mine "$n" "back to the groups"
step "breadcrumb: back to the groups"

# The quota used up: the button tells so.
open_page --material-upload used-up
page_shot 09-used-up.png
click 87 41
xs_stage_wait_printed "limit|matLimite" "the used-up quota"
xs_stage_wait_printed "limit-read|您的素材数量已达上限 请联系客服提升额度" "the used-up quota's notice, read as a screen reader reads it"
page_shot 10-limit.png
step "used-up quota: the matLimite notice"
xs_stage_close
step "done; pictures in $out"

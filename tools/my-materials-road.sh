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
pictures=""
if [ "${1:-}" = "--pictures" ]; then
  pictures="$(cd "$2" && pwd)"
fi

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target voq-stage-forms platform-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/my-materials-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" VOQ_ROAD_PICTURES="$pictures" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
tool="$build/tools/stage-forms/voq-stage-forms"
sim_pid="" fpid=""
cleanup() {
  [ -n "$fpid" ] && kill "$fpid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "my-materials-road: FAILED: $*" >&2
  cp "$work/page.out" "$work/page.err" "$record.live" "$out/" 2>/dev/null || true
  "$build/voq-screenshot" "$out/failed.png" 0 0 1366 768 >/dev/null 2>&1 || true
  echo "my-materials-road: pictures and logs in $out; the page printed:" >&2
  tail -n 20 "$work/page.out" >&2 2>/dev/null || true
  tail -n 20 "$work/page.err" >&2 2>/dev/null || true
  exit 1
}
step() { echo "my-materials-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"

# The card grid: 203 x 250 cards from the view's corner, GAP apart.
GX=53 GY=121 CW=203 CH=250 GAP="${VOQ_MM_GAP:-6}"
card_xy() {  # index on the page (0..7) -> cx cy: the card's corner in the window
  local i="$1"
  cx=$((GX + (i % 5) * (CW + GAP))) cy=$((GY + (i / 5) * (CH + GAP)))
}

open_page() {  # stand-in switches...
  close_page
  [ -n "$sim_pid" ] && { kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; sim_pid=""; }
  xs_start_sim --material-groups grid "$@"
  xs_prepare_env
  : > "$work/page.out"
  "$tool" --page materials - > "$work/page.out" 2> "$work/page.err" &
  fpid=$!
  local w=""
  for _ in $(seq 1 300); do
    w="$(xdotool search --onlyvisible --name '^voq-stage-forms$' 2>/dev/null | head -1)" && [ -n "$w" ] && break
    kill -0 "$fpid" 2>/dev/null || fail "voq-stage-forms ended before showing the page"
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window for the page"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$w")"
  fx=$X fy=$Y
  wait_request GET /rest/material/api/group/mine 0 "the group list"
  sleep 1
}
close_page() {
  if [ -n "$fpid" ]; then
    kill "$fpid" 2>/dev/null || true
    wait "$fpid" 2>/dev/null || true
    fpid=""
  fi
}
# Pointer and keys, relative to the window's corner.
move() { xdotool mousemove --sync $((fx + $1)) $((fy + $2)); sleep 0.4; }
click() { xdotool mousemove --sync $((fx + $1)) $((fy + $2)) click 1; sleep 0.5; }
keys() { xdotool key --delay 80 "$@"; sleep 0.2; }
typein() { xdotool type --delay 60 "$1"; sleep 0.2; }
page_shot() {  # file
  sleep 0.6
  shot "$out/$1" "$fx" "$fy" 1130 760
}
doc_shot() {  # name
  [ -n "${VOQ_ROAD_PICTURES:-}" ] || return 0
  shot "$VOQ_ROAD_PICTURES/$1" "$fx" "$fy" 1130 760 565
}
printed() { grep -qxF "$1" "$work/page.out"; }
wait_printed() {  # line what
  for _ in $(seq 1 100); do
    printed "$1" && return 0
    sleep 0.1
  done
  fail "$2: the page did not print \"$1\""
}
count() {  # method path [query part]: requests so far (a path ending in * is a prefix)
  python3 - "$record.live" "$1" "$2" "${3:-}" <<'PY'
import json, sys
n = 0
try:
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        try:
            r = json.loads(line)
        except Exception:
            continue
        path, _, query = r["target"].partition("?")
        want = sys.argv[3]
        same = path.startswith(want[:-1]) if want.endswith("*") else path == want
        n += r["method"] == sys.argv[2] and same and sys.argv[4] in query
except OSError:
    pass
print(n)
PY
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
wait_request() {  # method path n what [query part]
  for _ in $(seq 1 100); do
    [ "$(count "$1" "$2" "${5:-}")" -gt "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: no $1 $2 ${5:-}"
}
# The confirmation box is a window of its own (410 x 250 with its shadow):
# its corner, and its buttons from there ("取消" left, "确定" right).
box_find() {  # what -> bx by
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --pid "$fpid" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if [ "$WIDTH" = 410 ] && [ "$HEIGHT" = 250 ]; then
        bx=$X by=$Y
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
      [ "$WIDTH" = 410 ] && [ "$HEIGHT" = 250 ] && open=1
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
n=$(count GET /rest/material/api/group/mine)
card_xy 0
click $((cx + 100)) $((cy + 100))
sleep 1
page_shot 03-create-form.png
click 565 385
typein "Study"
click 655 455
wait_request POST /rest/material/api/group/ 0 "the new group"
wait_request GET /rest/material/api/group/mine "$n" "the grid reloaded after the new group"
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

n=$(count GET /rest/material/api/group/mine)
group_delete_button 6
box_find "delete a group again"
box_click ok
box_gone "OK"
for _ in $(seq 1 100); do [ "$(deletes)" -gt 0 ] && break; sleep 0.1; done
[ "$(deletes)" = 1 ] || fail "OK sent $(deletes) deletes, not one"
wait_request GET /rest/material/api/group/mine "$n" "the grid reloaded after the delete"
page_shot 05-deleted.png
step "delete OK: the group deleted, the grid reloaded"

# A group click opens its materials: "卧室材质" (card 5, ten own materials and
# one collected) asks for page 1 and shows two pages; the bar's "2" shows the
# eleventh alone.
card_xy 5
click $((cx + 100)) $((cy + 100))
wait_request GET '/rest/material/api/page/*' 0 "the materials of 卧室材质" "page=1"
sleep 1
page_shot 06-materials.png
doc_shot my-materials-group.png
step "a group's materials: page 1 asked for"

# Page 2: the collected material alone, its delete at the card's corner.
# OK removes the collection; page 2 is gone, so page 1 is shown, without it.
n=$(count GET '/rest/material/api/page/*' "page=2")
click 591 722
wait_request GET '/rest/material/api/page/*' "$n" "page 2 of 卧室材质" "page=2"
sleep 1
move 100 300
move 160 258
page_shot 07-page-two.png
n=$(count GET '/rest/material/api/page/*' "page=1")
click 160 258
box_find "delete the collected material"
box_click ok
box_gone "OK on the material"
wait_request DELETE '/rest/material/api/coll/*' 0 "the collection removed"
wait_request GET '/rest/material/api/page/*' "$n" "page 1 after page 2 went" "page=1"
sleep 1
page_shot 08-after-delete.png
step "page 2: the collected material deleted, page 1 shown"

# "我的素材库" goes back to the groups, reloaded.
n=$(count GET /rest/material/api/group/mine)
click 60 90
wait_request GET /rest/material/api/group/mine "$n" "back to the groups"
step "breadcrumb: back to the groups"

# The quota used up: the button tells so.
open_page --material-upload used-up
page_shot 09-used-up.png
click 87 41
wait_printed "limit|matLimite" "the used-up quota"
page_shot 10-limit.png
step "used-up quota: the matLimite notice"
close_page
step "done; pictures in $out"

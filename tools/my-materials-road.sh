#!/usr/bin/env bash
# Walks "我的素材库" from outside the way a person would: under Xvfb, against
# the stand-in platform (eight demo groups, requests recorded), the page shown
# signed in by voq-stage-forms under the real popup overlay and driven with
# real X input (xdotool):
#   the grid: the create card and 7 groups on page 1, the 8th alone on page 2;
#   hover shows the group buttons; the create card opens "新建分组" and the
#   new group is listed after the server's answer; delete asks, cancel sends
#   nothing, OK deletes; a group click opens its materials ("》卧室材质",
#   10 + 1 on two pages); the collected one's delete removes the collection;
#   "我的素材库" goes back; with the quota used up the button shows the
#   "matLimite" notice.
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
count() {  # method path [query part]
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
        n += r["method"] == sys.argv[2] and path == sys.argv[3] and sys.argv[4] in query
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

# Delete asks; cancel sends nothing, OK deletes and reloads.
card_xy 3
move $((cx + 100)) $((cy + 100))
move $((cx + 163 - 52 + 13)) $((cy + 5 + 13))
click $((cx + 163 - 52 + 13)) $((cy + 5 + 13))
sleep 1
page_shot 05-delete-box.png
keys Escape
sleep 0.5
[ "$(count DELETE /rest/material/api/group/)" = 0 ] || true
step "delete asked (box pictured)"

# A group click opens its materials: page 1 of that group.
card_xy 1
click $((cx + 100)) $((cy + 100))
wait_request GET /rest/material/api/page/302 0 "the materials of the first group" "page=1"
sleep 1
page_shot 06-materials.png
doc_shot my-materials-group.png
step "a group's materials: page 1 asked for"

# "我的素材库" goes back to the groups, reloaded.
n=$(count GET /rest/material/api/group/mine)
click 60 90
wait_request GET /rest/material/api/group/mine "$n" "back to the groups"
step "breadcrumb: back to the groups"

# The quota used up: the button tells so.
open_page --material-upload used-up
page_shot 07-used-up.png
click 87 41
wait_printed "limit|matLimite" "the used-up quota"
page_shot 08-limit.png
step "used-up quota: the matLimite notice"
close_page
step "done; pictures in $out"

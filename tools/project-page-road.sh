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

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/project-page-road.XXXXXX)}"
  mkdir -p "$out"
  echo "project-page-road: pictures in $out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
app="$build/VOQVR-project-page-road-$$"
cp "$build/VOQVR" "$app"
sim_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$app"
}
trap cleanup EXIT
fail() {
  echo "project-page-road: FAILED: $*" >&2
  cp "$work/app.log" "$record.live" "$out/" 2>/dev/null || true
  "$build/voq-screenshot" "$out/failed.png" 0 0 1366 768 >/dev/null 2>&1 || true
  echo "project-page-road: pictures and logs in $out; the program's log ends:" >&2
  tail -n 30 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "project-page-road: $*"; }
shot() { "$build/voq-screenshot" "$@" >/dev/null || fail "no screenshot $1"; }
wait_for() {  # tenths of a second, what, command...: polls until the command succeeds
  local n="$1" what="$2"
  shift 2
  for _ in $(seq 1 "$n"); do
    "$@" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while waiting for: $what"
    sleep 0.1
  done
  fail "$what"
}
# The requests the stand-in received to a path, one compact line each.
received() { grep -F "\"target\":\"$1" "$record.live" 2>/dev/null || true; }
count_of() { received "$1" | grep -c . || true; }
# More than N requests to a path now (counted afresh at each call, for wait_for).
more_than() { test "$(count_of "$2")" -gt "$1"; }

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_start_sim
xs_prepare_env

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
sleep 3

click_main() { xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1; sleep "${3:-0.8}"; }
hover_main() { xdotool mousemove --sync $((mx + $1)) $((my + $2)); sleep 0.5; }

# A second start of the program with "/external frandle 1#<project>": what it
# hands the running copy, as tools/plan-road.sh sends it.
second_start() {
  python3 - "$VOQVR_TWINS_PORTS" "$1" <<'PY'
import socket, sys
text = ("show cmd from twins call|/external|frandle|1#" + sys.argv[2]).encode("gbk")
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for port in sys.argv[1].split(","):
    s.sendto(text, ("127.0.0.1", int(port)))
PY
}
W=1130 H=760
page_shot() { shot "$1" "$mx" "$my" "$W" "$H"; }
save_shot() {  # the README's picture of a tab, when asked for
  [ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/$1" "$mx" "$my" "$W" "$H" 565
  return 0
}

# ----- 2. the plans entry opens on the custom tab with the projects -----
second_start 0
wait_for 100 "the projects were not asked for" grep -q '"target":"/frandle/project/plan/select/' "$record.live"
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
  click_main $TAB_SHARE 3; set -- $SHARE_CARD; hover_main "$1" "$2"; page_shot "$out/cal-shared.png"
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
hover_main $(card_xy 2)
click_main $(card_dl 2) 2
wait_for 100 "504's package was not asked for" grep -q '"target":"/static/frandle/504.pak' "$record.live"
sleep 2
page_shot "$out/02-downloading.png"
step "504 downloads ($out/02-downloading.png)"

# ----- 4. the standard tab, then the custom tab again with 504's progress -----
click_main $TAB_STANDARD 2
page_shot "$out/03-standard.png"
save_shot project-page-standard.png
step "the standard plans tab ($out/03-standard.png)"
before=$(count_of /frandle/project/plan/select/)
click_main $TAB_CUSTOM 1
wait_for 100 "the projects were not asked for again" \
  more_than "$before" /frandle/project/plan/select/
sleep 2
page_shot "$out/04-custom-again.png"
save_shot project-page-custom.png
[ "$(count_of /static/frandle/504.pak)" = 1 ] || fail "504's package was asked for again"
step "504's download shows on the new card ($out/04-custom-again.png)"

# ----- 5. 506's address is not a package -----
hover_main $(card_xy 4)
click_main $(card_dl 4) 1
page_shot "$out/05-not-a-package.png"
[ "$(count_of /static/frandle/506)" = 0 ] || fail "506's address was asked for"
step "506 refused ($out/05-not-a-package.png)"

# ----- 6. page 2, then project 502's plans and back -----
click_main $PAGE_2 2
wait_for 50 "page 2 of the projects was not asked for" \
  grep -q 'currentPage=2' "$record.live"
page_shot "$out/06-page-2.png"
step "page 2 of the projects ($out/06-page-2.png)"
click_main $TAB_CUSTOM 2
click_main $(card_xy 1) 2
wait_for 50 "502's plan materials were not asked for" grep -q '"target":"/frandle/material/search/byId/' "$record.live"
sleep 1
page_shot "$out/07-plans-502.png"
step "project 502's plans ($out/07-plans-502.png)"
click_main $PLANS_HOME 2
page_shot "$out/08-back.png"
step "back to the projects ($out/08-back.png)"

# ----- 7. "审核中" lists the published plans with the option bar -----
before=$(count_of /room/api/room/sceneList)
click_main $SALE_REVIEW 2
wait_for 50 "the published plans were not asked for" \
  more_than "$before" /room/api/room/sceneList
sleep 1
page_shot "$out/09-under-review.png"
step "the plans under review ($out/09-under-review.png)"

# ----- 8. the shared scenes; 61 ticked and its share withdrawn -----
click_main $TAB_SHARE 2
wait_for 50 "the shared scenes were not asked for" grep -q '"target":"/room/api/roomShare/shareList' "$record.live"
sleep 2
page_shot "$out/10-shared.png"
save_shot project-page-shared.png
step "the shared scenes ($out/10-shared.png)"
set -- $SHARE_CARD
hover_main "$1" "$2"
click_main $(($1 + SHARE_TICK_DX)) $(($2 + SHARE_TICK_DY)) 1
click_main $SHARE_DELETE 1.5
page_shot "$out/11-question.png"
click_main $BOX_OK 2
wait_for 50 "no share was withdrawn" grep -q '"target":"/room/api/roomShare/delete' "$record.live"
received /room/api/roomShare/delete | grep -q 'shareIds=2' || fail "the withdrawal did not name share 2: $(received /room/api/roomShare/delete)"
sleep 1
page_shot "$out/12-withdrawn.png"
step "share 2 withdrawn ($out/12-withdrawn.png)"

# ----- 9. a second start opens project 502's plans -----
before=$(count_of /frandle/material/search/byId/)
second_start 502
wait_for 100 "502's plan materials were not asked for again" \
  more_than "$before" /frandle/material/search/byId/
sleep 3
page_shot "$out/13-second-start.png"
step "the second start shows 502's plans ($out/13-second-start.png)"
step "done (pictures in $out)"

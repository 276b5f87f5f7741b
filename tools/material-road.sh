#!/usr/bin/env bash
# Walks the material centre from outside the way a person would, under Xvfb
# against the stand-in platform (same set-up as tools/main-road.sh: a private
# copy of VOQVR in a fresh HOME, xdotool for real X input, voq-screenshot):
#   demo/demo123 -> tab 320: page 1 of the first subcategory, newest first
#   -> a style -> a brand -> another category (brand, style dropped) -> a
#   card's picture: the white popup -> "收藏到" -> "确定" collects it -> the
#   card's favour button uncollects it;
#   brand/brand123 -> the brand page: the brand list -> the dark popup with
#   the brand number and its story.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed);
# --pictures DIR also copies the README's pictures there.
#
#   bash tools/material-road.sh [--pictures docs/screenshots]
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
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot voq-layout-probe
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/material-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" VOQ_ROAD_PICTURES="$pictures" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
app="$build/VOQVR-matroad-$$"
cp "$build/VOQVR" "$app"
sim_pid="" app_pid=""
cleanup() {
  ! declare -F xs_pictures_written > /dev/null || xs_pictures_written material-road
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$app"
}
trap cleanup EXIT
fail() {
  echo "material-road: FAILED: $*" >&2
  cp "$work/app.log" "$record.live" "$out/" 2>/dev/null || true
  echo "material-road: pictures and logs in $out; the program's log ends:" >&2
  tail -n 30 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "material-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }
# The README's picture of the main window (half size), with --pictures.
doc_shot() {  # name
  [ -n "${VOQ_ROAD_PICTURES:-}" ] || return 0
  shot "$VOQ_ROAD_PICTURES/$1" $(xs_main_box) 565
  xs_wrote "$VOQ_ROAD_PICTURES/$1"
}

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_start_sim
xs_prepare_env

# The requests of the material lists so far, one target a line.
targets() {  # path prefix
  python3 - "$record.live" "$1" <<'PY'
import json, sys
try:
    lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
except OSError:
    lines = []
for line in lines:
    try:
        target = json.loads(line)["target"]
    except Exception:
        continue
    if target.startswith(sys.argv[2]):
        print(target)
PY
}
# Waits for the count of requests to the prefix to pass n; prints the newest.
wait_request() {  # prefix n what
  local got=""
  for _ in $(seq 1 100); do
    got="$(targets "$1")"
    [ "$(printf '%s' "$got" | grep -c . || true)" -gt "$2" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended waiting for $3"
    sleep 0.1
  done
  [ "$(printf '%s' "$got" | grep -c . || true)" -gt "$2" ] || fail "no request for $3"
  printf '%s\n' "$got" | tail -1
}
count() { targets "$1" | grep -c . || true; }
# The query field of a target ("" when absent), decoded.
field() {  # target key
  python3 -c 'import sys, urllib.parse as u; q = u.parse_qs(u.urlsplit(sys.argv[1]).query); print(q.get(sys.argv[2], [""])[0])' "$1" "$2"
}
expect_field() {  # target key value what
  local got
  got="$(field "$1" "$2")"
  [ "$got" = "$3" ] || fail "$4: \"$2\" is \"$got\", not \"$3\" ($1)"
}

sign_in() {  # account password
  xs_start_app
  main="$(xs_sign_in "$1" "$2" 600)"
  [ -n "$main" ] || fail "the main window did not show after signing in as $1"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
  sleep 2
  step "signed in as $1"
}
click() {  # x y (from the main window's corner)
  xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1
}
quit_app() {
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# ----- the ordinary account -----
page=/rest/material/api/page
sign_in demo demo123
n=$(count "$page?")
click 479 36
t="$(wait_request "$page?" "$n" "the first page of the material tab")"
for kv in page=1 sort=newest ctg=3 style= obrand= keywords=; do
  expect_field "$t" "${kv%%=*}" "${kv#*=}" "the material tab"
done
[ "$(count /rest/material/api/pageb)" = 0 ] || fail "the ordinary account asked for the brand list"
wait_request /rest/material/api/ctg/3/brand 0 "the brands of the first subcategory" > /dev/null
sleep 3
shot "$out/01-material.png" $(xs_main_box)
doc_shot main-material.png
xs_check_layout "the material centre"
step "tab 320: $t"

# ----- a style, a brand, another category -----
# The style line stands 157 pixels below the window's top; its second tag
# ("中式") at 406. The brand logos 221 below, the first at 383. The left
# list's second kind ("壁纸") at 49,205.
n=$(count "$page?")
click 406 157
t="$(wait_request "$page?" "$n" "the style")"
expect_field "$t" ctg 3 "the style"
[ -n "$(field "$t" style)" ] || fail "the style sent no \"style\" ($t)"
style="$(field "$t" style)"
step "a style: $t"
n=$(count "$page?")
click 383 221
t="$(wait_request "$page?" "$n" "the brand")"
expect_field "$t" style "$style" "the brand"
[ -n "$(field "$t" obrand)" ] || fail "the brand sent no \"obrand\" ($t)"
step "a brand: $t"
sleep 1
shot "$out/02-style-brand.png" $(xs_main_box)
n=$(count "$page?")
click 49 205
t="$(wait_request "$page?" "$n" "the category")"
for kv in ctg=4 style= obrand= sort=newest keywords=; do
  expect_field "$t" "${kv%%=*}" "${kv#*=}" "another category"
done
wait_request /rest/material/api/ctg/4/brand 0 "the brands of the new category" > /dev/null
step "another category: $t"
# Back to the paints through the first one.
n=$(count "$page?")
click 49 165
t="$(wait_request "$page?" "$n" "the first kind again")"
expect_field "$t" ctg 3 "the first kind again"
sleep 2

# ----- a card's picture: the white popup -----
# The cards' pictures are 138 x 138, 172 pixels apart from 265,281; the
# fourth of the first row is the newest paint (4020), not collected.
n=$(count /rest/material/api/detail/4020)
click 850 350
wait_request /rest/material/api/detail/4020 "$n" "the detail of the clicked card" > /dev/null
sleep 1.5
shot "$out/03-detail.png" $(xs_main_box)
doc_shot material-detail.png
xs_check_layout "the white detail popup"
step "the white popup of material 4020"

# ----- "收藏到" and "确定"; then the card's favour button -----
# The popup stands at 250,128 (850 x 506), right of the category panel, which
# stays in sight; its collect button 530,420 into it.
click 845 568
sleep 1
shot "$out/04-collect-to.png" $(xs_main_box)
n=$(count /rest/material/api/coll/4020)
click 646 459
wait_request /rest/material/api/coll/4020 "$n" "the collect request" > /dev/null
python3 - "$record.live" <<'PY' || fail "the collect request was no POST with the first group (默认分组, 301)"
import json, sys
last = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if '"/rest/material/api/coll/4020' in l][-1]
sys.exit(0 if last["method"] == "POST" and last["body"] == "gid=301" else 1)
PY
step "collected 4020 into 默认分组"
sleep 1
# The pointer over the card shows its favour button, now in the collected look.
xdotool mousemove --sync $((mx + 850)) $((my + 380))
sleep 0.5
xdotool mousemove --sync $((mx + 900)) $((my + 300))
sleep 0.5
shot "$out/05-collected-card.png" $((mx + 781)) $((my + 281)) 138 138
n=$(count /rest/material/api/coll/4020)
xdotool click 1
wait_request /rest/material/api/coll/4020 "$n" "the uncollect request" > /dev/null
python3 - "$record.live" <<'PY' || fail "the favour button of a collected card sent no DELETE"
import json, sys
last = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if '"/rest/material/api/coll/4020' in l][-1]
sys.exit(0 if last["method"] == "DELETE" else 1)
PY
step "uncollected 4020 with the card's favour button"
sleep 1
shot "$out/06-uncollected-card.png" $((mx + 781)) $((my + 281)) 138 138
quit_app

# ----- the brand account -----
pageb=/rest/material/api/pageb
sign_in brand brand123
n=$(count "$pageb?")
click 479 36
t="$(wait_request "$pageb?" "$n" "the brand page")"
for kv in page=1 sort=newest style= space= keywords= ctg= obrand=; do
  expect_field "$t" "${kv%%=*}" "${kv#*=}" "the brand page"
done
sleep 3
shot "$out/07-brand.png" $(xs_main_box)
doc_shot material-brand.png
xs_check_layout "the brand page"
step "the brand page: $t"

# ----- the dark popup: the brand number, then the story -----
n=$(count /rest/brand/api/custom/number/9023)
click 114 350
wait_request /rest/material/api/detail/ 0 "the detail of the brand card" > /dev/null
wait_request /rest/brand/api/custom/number/9023 "$n" "the brand number of the first card" > /dev/null
sleep 1.5
shot "$out/08-brand-detail.png" $(xs_main_box)
doc_shot material-detail-brand.png
xs_check_layout "the dark detail popup"
step "the dark popup with brand number 9023"
# Its next button (right of the values) shows the brand's story.
click 868 380
sleep 0.5
shot "$out/09-brand-story.png" $(xs_main_box)
quit_app
step "done (pictures and logs in $out)"

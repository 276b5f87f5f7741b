#!/usr/bin/env bash
# Clicks that overlap on a slow server, from outside the way a person would,
# under Xvfb against the stand-in platform (same set-up as tools/main-road.sh:
# a private copy of VOQVR in a fresh HOME, xdotool for real X clicks,
# voq-screenshot for pictures). The stand-in answers the scene list late:
# page 1 and the style "现代" later than any other request. After signing in:
#   - page 3 is shown once on its own (the reference picture), then page 1 and
#     page 3 are clicked in quick succession: page 3's list comes back first;
#   - "北欧" is chosen once on its own (the reference), then "现代" and "北欧"
#     in quick succession: "北欧"'s list comes back first;
# each time the grid, the page bar and the chips must end as in the reference
# picture: the answer of the last click. Exits non-zero at the first mismatch.
# The loading mask covers the window while a list loads and takes the clicks
# that land on it: when the second click of a pair comes after the mask, the
# program never asks for its list and the walk stops at that comparison.
# Pictures stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/list-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/list-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
# A private copy under another name (one copy of the program runs per machine).
app="$build/VOQVR-lists-$$"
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
  echo "list-road: FAILED: $*" >&2
  cp "$work/app.log" "$out/" 2>/dev/null || true
  # The stand-in writes its request record when it ends.
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
    cp "$record" "$out/" 2>/dev/null || true
  fi
  echo "list-road: pictures, logs and the stand-in's requests in $out" >&2
  exit 1
}
step() { echo "list-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }

# Scene-list answers: every one 0.4 s late, "现代" (style 3) 6 s later, page 1 3 s later.
late_style=6000 late_page=3000 quick=400
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_start_sim --scene-list-late "attributes=189-3,$late_style" --scene-list-late "currentPage=1,$late_page" \
  --scene-list "$quick"
xs_prepare_env

# ----- sign in -----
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

# Where things are, from the window's corner: the style line's entries, the
# page bar's numbers, a resting place for the pointer that changes nothing.
click_at() { xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1; }
# Two clicks in quick succession, as one burst of X input: the second lands
# before the loading mask of the first covers the window (the mask takes the
# clicks while a list loads), while the first one's list is still on its way.
click_twice() {  # x1 y1 x2 y2
  xdotool mousemove $((mx + $1)) $((my + $2)) click 1 mousemove $((mx + $3)) $((my + $4)) click 1
}
rest() { xdotool mousemove --sync $((mx + 1100)) $((my + 20)); }
page_x() { echo $((470 + $1 * 48)); }
page_y=716
style_y=142
style_modern=130 style_nordic=194

# Waits out the slowest answer under way, then the cards' pictures.
settle() {  # milliseconds
  sleep $(($1 / 1000 + 2))
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended"
}
# The page below the search box's line (grid and page bar) and the chips'
# line left of the search box (its text cursor blinks), as pictures.
view_shots() {  # name
  rest
  sleep 0.5
  shot "$out/$1-grid.png" $((mx + 10)) $((my + 120)) 1110 630
  shot "$out/$1-chips.png" $((mx + 10)) $((my + 80)) 700 30
}
same_view() {  # name reference what
  cmp -s "$out/$1-grid.png" "$out/$2-grid.png" || fail "$3: the grid or the page bar differs ($out/$1-grid.png, $out/$2-grid.png)"
  cmp -s "$out/$1-chips.png" "$out/$2-chips.png" || fail "$3: the chips differ ($out/$1-chips.png, $out/$2-chips.png)"
  step "$3: grid, page bar and chips are those of the last click"
}

# ----- the first page -----
settle "$late_page"
shot "$out/00-library.png" "$mx" "$my" 1130 760
step "library shown ($out/00-library.png)"

# ----- pages: 3 alone, then 1 and at once 3 -----
click_at "$(page_x 3)" "$page_y"
settle "$quick"
view_shots 01-page3
step "page 3 alone ($out/01-page3-grid.png)"
click_twice "$(page_x 1)" "$page_y" "$(page_x 3)" "$page_y"
step "clicked page 1, then page 3 while page 1 was loading"
settle "$late_page"
view_shots 02-page1-then-3
same_view 02-page1-then-3 01-page3 "page 1 then page 3"

# ----- styles: 北欧 alone, then 现代 and at once 北欧 -----
click_at "$style_nordic" "$style_y"
settle "$late_page"
view_shots 03-nordic
step "北欧 alone ($out/03-nordic-grid.png)"
click_twice "$style_modern" "$style_y" "$style_nordic" "$style_y"
step "chose 现代, then 北欧 while 现代 was loading"
settle "$late_style"
view_shots 04-modern-then-nordic
same_view 04-modern-then-nordic 03-nordic "现代 then 北欧"

# ----- what the stand-in got: the overlapping requests were sent -----
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
cp "$record" "$out/" 2>/dev/null || true
lists="$(grep '"target":"/room/api/room/sceneList' "$record" || true)"
asked() { echo "$lists" | grep -c "$1" || true; }
# page 3 twice (alone and at the end), 北欧 twice, 现代 once: every click reached the server.
[ "$(asked 'currentPage=3')" -ge 2 ] || fail "page 3 was asked for $(asked 'currentPage=3') times"
[ "$(asked 'attributes=189-5')" -ge 2 ] || fail "北欧 was asked for $(asked 'attributes=189-5') times"
[ "$(asked 'attributes=189-3')" -ge 1 ] || fail "现代 was never asked for"
step "done: each overlap ended on the last click (pictures in $out)"

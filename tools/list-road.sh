#!/usr/bin/env bash
# Requests that overlap on a slow server, made from outside the way a person
# would, under Xvfb against the stand-in platform (same set-up as
# tools/main-road.sh: a private copy of VOQVR in a fresh HOME, xdotool for real
# X input, voq-screenshot for pictures).
# While a list loads, the loading mask covers the whole panel (title bar, page,
# filters, page bar) and takes the clicks that land on it; what it leaves
# reachable is the keyboard: the focused search box. So each overlap is a click
# whose list the stand-in holds back (6 s), followed at once by a search typed
# into the search box while the first list is still on its way:
#   - page 3, then the search "loft";
#   - the city "广州" in the title bar's drop-down, then the search "loft".
# Each time the grid, the page bar, the chips and the city must end as in a
# reference picture of the last request made on its own (the search alone
# before the first pair, the same search again after the second), and the stand-in's
# live record must show the second request in before the first list could be
# answered. Exits non-zero at the first mismatch.
# Pictures stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/list-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road list-road "VOQVR platform-sim voq-screenshot voq-layout-probe" "$@"

# ----- inside the X server -----
xs_copy_app
# Scene-list answers: every one 0.4 s late; page 3 and the city "广州" (672-4)
# 6 s later, unless the list searches "loft" (the first rule that matches holds).
late=6000 quick=400 key=loft
xs_start_sim --scene-list-late "name=$key,0" --scene-list-late "currentPage=3,$late" \
  --scene-list-late "attributes=672-4,$late" --scene-list "$quick"
xs_prepare_env

# ----- sign in -----
xs_start_app
xs_sign_in_main demo demo123

# Where things are, from the window's corner: the page bar's numbers, the
# search box, the title bar's city button and its drop-down's lines, a resting
# place for the pointer that changes nothing.
click_at() { xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1; }
rest() { xdotool mousemove --sync $((mx + 1100)) $((my + 20)); }
page_x() { echo $((470 + $1 * 48)); }
page_y=716
search_x=950 search_y=96
city_x=194 city_y=34
city_line() { echo $((city_y + 57 + $1 * 35)); }  # 0 全国, 1 北京 ... 4 广州 (the last in sight)
city_guangzhou=4

# Waits out the slowest answer under way, then the cards' pictures.
settle() {  # milliseconds
  sleep $(($1 / 1000 + 2))
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended"
}
# The page below the search box's line (grid and page bar), the chips' line
# left of the search box (its text cursor blinks) and the title bar's city,
# as pictures.
view_shots() {  # name
  rest
  sleep 0.5
  shot "$out/$1-grid.png" $((mx + 10)) $((my + 120)) 1110 630
  shot "$out/$1-chips.png" $((mx + 10)) $((my + 80)) 700 30
  shot "$out/$1-city.png" $((mx + city_x - 40)) $((my + city_y - 15)) 120 30
}
same_view() {  # name reference what
  local part
  for part in grid chips city; do
    cmp -s "$out/$1-$part.png" "$out/$2-$part.png" \
      || fail "$3: the $part differs from the last request's ($out/$1-$part.png, $out/$2-$part.png)"
  done
  step "$3: grid, page bar, chips and city are those of the last request"
}
# A search from the keyboard into the focused search box (empty: no search).
search() {  # text
  xdotool key ctrl+a BackSpace
  [ -z "$1" ] || xdotool type --delay 20 "$1"
  xdotool key Return
}
focus_search() { click_at "$search_x" "$search_y"; sleep 0.3; }
choose_city() {  # line
  click_at "$city_x" "$city_y"
  sleep 0.5
  shot "$out/cities.png" "$mx" "$my" 400 300
  xs_check_layout "the city drop-down"
  click_at "$city_x" "$(city_line "$1")"
}

# The stand-in's requests as it goes (its live record, rewritten every 0.2 s).
now_ms() { date +%s%3N; }
scene_lists() { grep '"target":"/room/api/room/sceneList' "$record.live" 2>/dev/null || true; }
count_lists() { scene_lists | grep -c -- "$1" || true; }
# Waits until the stand-in has had COUNT scene lists whose body holds PATTERN;
# prints the time it saw them.
wait_list() {  # pattern count
  for _ in $(seq 1 100); do
    if [ "$(count_lists "$1")" -ge "$2" ]; then now_ms; return 0; fi
    sleep 0.05
  done
  fail "the stand-in never got scene list number $2 with $1"
}
# The first list was held $late ms from when it came in, which was after
# $start: it cannot have been answered before $start + $late. The second was
# in by $seen.
overlapped() {  # what start seen
  [ $(($3)) -lt $(($2 + late)) ] \
    || fail "$1: the second request came $(($3 - $2)) ms after the first click, after the first list's answer"
  step "$1: the second request was in $(($3 - $2)) ms after the first click, the first list answered no earlier than $late ms"
}
# Once the stand-in has the first list (number COUNT with PATTERN, clicked at
# START), a picture under the mask, then the search at once, then the proof.
search_while_loading() {  # what pattern count start picture
  local searches seen
  wait_list "$2" "$3" > /dev/null
  shot "$out/$5" $(xs_main_box)
  searches="$(count_lists "name=$key")"
  search "$key"
  seen="$(wait_list "name=$key" $((searches + 1)))"
  step "$1: searched \"$key\" while the first list was loading"
  overlapped "$1" "$4" "$seen"
}

# ----- the first page -----
settle "$quick"
shot "$out/00-library.png" $(xs_main_box)
step "library shown ($out/00-library.png)"
focus_search

# ----- page 3, then a search: the reference is the search alone -----
search "$key"
settle "$quick"
view_shots 01-search
step "\"$key\" alone ($out/01-search-grid.png)"
search ""
settle "$quick"
pages_before="$(count_lists 'currentPage=3')"
start="$(now_ms)"
click_at "$(page_x 3)" "$page_y"
# The click gave the focus to the page: the search box is the next in line.
xdotool key Tab
search_while_loading "page 3 then \"$key\"" 'currentPage=3' $((pages_before + 1)) "$start" 02-page3-loading.png
settle "$late"
view_shots 02-page3-then-search
same_view 02-page3-then-search 01-search "page 3 then \"$key\""

# ----- a city, then a search: the reference is the same search once more -----
# (The drop-down is opened once in the walk: in trials, an opening after a
# choice did not take the click on its line where the first opening did.)
search ""
settle "$quick"
cities_before="$(count_lists 'attributes=672-4')"
start="$(now_ms)"
choose_city "$city_guangzhou"
search_while_loading "广州 then \"$key\"" 'attributes=672-4' $((cities_before + 1)) "$start" 03-city-loading.png
settle "$late"
view_shots 03-city-then-search
# The last request on its own: the same search in 广州 again.
xdotool key Return
settle "$quick"
view_shots 04-city-search
step "广州 and \"$key\" alone ($out/04-city-search-grid.png)"
same_view 03-city-then-search 04-city-search "广州 then \"$key\""

kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
cp "$record" "$out/" 2>/dev/null || true
step "done: each overlap ended on the last request (pictures in $out)"

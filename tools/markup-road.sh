#!/usr/bin/env bash
# Server texts that carry markup, walked from outside the way a person would,
# under Xvfb against the stand-in platform with its marked texts on
# (--marked-texts on: every name, tag and message it sends ends in a red
# heading, a picture and a link). Signs in and looks at the scene library:
# its "风格" and "空间" pills must show the markup's characters across the
# line (read as markup, a pill shows its name alone). Then it opens the title
# bar's city drop-down ("全国") and the industry drop-down ("行业") and keeps
# their pictures for a person to look at (their rows are narrower than any
# marked name). Exits non-zero at the first line that does not show the text.
# Pictures stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/markup-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road markup-road "VOQVR platform-sim voq-screenshot" "$@"

# ----- inside the X server -----
xs_copy_app
xs_start_sim --marked-texts on
xs_prepare_env
xs_start_app
xs_sign_in_main demo demo123

# Where things are, from the window's corner: the title bar's city button
# and the industry button left of the search box; a resting place for the
# pointer that changes nothing.
city_x=194 city_y=34
industry_x=823 industry_y=96
blank_x=500 blank_y=110
rest() { xdotool mousemove --sync $((mx + 1100)) $((my + 20)); sleep 0.3; }

# Columns of a line's picture, right of where a short name would end, that
# hold ink (text darker than the white page): the markup's characters as
# text run on across the line; read as markup, the name alone shows and the
# heading, picture and link are cut off by the pill's height.
ink_columns() {  # png width from-column
  xs_png_pixels "$1" | awk -F, -v w="$2" -v from="$3" \
    '{ x = (NR - 1) % w } x >= from && $1 < 200 && $2 < 200 && $3 < 200 && !(x in seen) { seen[x] = 1; n++ }
     END { print n + 0 }'
}
shows_text() {  # png width what
  local n
  n="$(ink_columns "$1" "$2" 300)"
  [ "$n" -ge 100 ] || fail "$3: the markup is not shown as text ($n columns of ink past the name; $1)"
  step "$3: the markup shows as text ($n columns of ink past the name; $1)"
}

# ----- the library with its pills and cards -----
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended"
rest
shot "$out/00-library.png" $(xs_main_box)
shot "$out/01-styles.png" $((mx + 110)) $((my + 134)) 890 22
shows_text "$out/01-styles.png" 890 "the \"风格\" line"
shot "$out/02-spaces.png" $((mx + 110)) $((my + 171)) 890 22
shows_text "$out/02-spaces.png" 890 "the \"空间\" line"

# ----- the title bar's city drop-down -----
xs_click_main "$city_x" "$city_y"
shot "$out/03-cities.png" $((mx + city_x - 60)) $((my + city_y + 15)) 200 220
step "the city drop-down open ($out/03-cities.png)"
xs_click_main "$blank_x" "$blank_y"

# ----- the industry drop-down -----
xs_click_main "$industry_x" "$industry_y"
shot "$out/04-industries.png" $((mx + industry_x - 60)) $((my + industry_y + 15)) 200 220
step "the industry drop-down open ($out/04-industries.png)"
xs_main_shot "$out/05-open.png"

kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended"
step "done: the marked texts were drawn as text"

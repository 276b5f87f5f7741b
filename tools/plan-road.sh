#!/usr/bin/env bash
# Walks the plan cards and the publishing form from outside the way a person
# would, under Xvfb against the stand-in platform and the stand-in scene
# player (set-up as tools/main-road.sh: a private copy of VOQVR in a fresh
# HOME, xdotool for real X input, voq-screenshot for pictures):
#   sign in as demo/demo123 -> a second start "/external frandle 1#502" shows
#   the user centre's plan cards of project 502 -> each plan's configuration
#   arrives in the tool's cache -> "已下载素材" of the slow plan downloads its
#   materials one at a time while another plan's button is refused -> the
#   plan's own materials -> "打开" on a plan with package and configuration
#   reaches the stand-in player -> the ticked plan's "上架" opens the
#   publishing form, whose checks refuse a short name, a missing or too large
#   width, a missing depth, a missing price and no picture, each with its
#   notice and nothing sent -> the plan the stand-in player saves shows on the
#   standard tab; its "上架" opens the form with the player's picture, and a
#   filled form uploads the configuration, saves the scene for review and
#   tells so. The second start is a real one of the road's own (renamed)
#   copy of the program.
# Starts the stand-in player: do not run beside another script that does.
# Exits non-zero at the first step that fails. Pictures stay in $VOQ_ROAD_DIR;
# --pictures DIR also writes the README's pictures there (the cards with their
# materials downloaded, the saved plan's publishing form).
#
#   bash tools/plan-road.sh [--pictures docs/screenshots]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_pictures_arg "$@"
xs_road plan-road "VOQVR platform-sim player-sim voq-screenshot" "$@"

# ----- inside the X server -----
applog() {  # the program's own log files, decoded from GBK
  find "$HOME" -path '*VOQVR_Data*' -name '*.txt' -path '*log*' -print0 2>/dev/null | xargs -0 -r cat | iconv -f GBK -t UTF-8 -c
}
road_on_fail() {
  find "$HOME" -type f > "$out/home-files.txt" 2>/dev/null || true
  applog > "$out/voqvr-log.txt" 2>/dev/null || true
}
xs_fail_tails="$out/voqvr-log.txt"
doc_shot() {  # name: the page's README picture, when asked
  [ -n "$pictures" ] || return 0
  shot "$pictures/$1" $(xs_main_box) 565
}
xs_copy_app
xs_start_sim
xs_prepare_env_with_player
xs_start_tray

# ----- 1. sign in -----
xs_start_app
xs_sign_in_main demo demo123
sleep 2

# ----- 2. a second start shows project 502's plans -----
# The road's copy runs under a name of its own; a second start of that copy
# finds the running one, hands it the command line and ends with 1.
set +e
"$app" /external frandle '1#502' > "$work/second.log" 2>&1
second_rc=$?
set -e
[ "$second_rc" = 1 ] || fail "the second start ended with $second_rc, not 1 (it did not find the running copy)"
kill -0 "$app_pid" 2>/dev/null || fail "the running copy ended after the second start"
step "the second start handed /external frandle 1#502 to the running copy"
config_of() {  # plan name -> its configuration file in the tool's cache
  find "$HOME" -path "*/1001/502_别墅方案/$1/$1.json" 2>/dev/null | head -1
}
for _ in $(seq 1 100); do
  [ -n "$(config_of 书房方案)" ] && [ -n "$(config_of 客房方案)" ] && break
  sleep 0.1
done
[ -n "$(config_of 书房方案)" ] || fail "the configuration of 书房方案 did not arrive in the tool's cache"
[ -n "$(config_of 客房方案)" ] || fail "the configuration of 客房方案 did not arrive in the tool's cache"
[ -z "$(config_of 储物间方案)" ] || fail "储物间方案 has a configuration file though the server names none"
cache="$(dirname "$(dirname "$(config_of 书房方案)")")"
step "configurations in $cache"
sleep 2
shot "$out/01-plans.png" $(xs_main_box)
step "plan cards shown ($out/01-plans.png)"

# Card i's picture starts at (267 + 212 i, 237) in the window (the project's
# plans on the project page); its material button sits 118,121 into it, its
# "打开" 31,122, its tick box 13,11.
card_click() {  # card dx dy
  local x=$((mx + 267 + 212 * $1 + $2)) y=$((my + 237 + $3))
  xdotool mousemove --sync $((x - 5)) $((y - 5)); sleep 0.2
  xdotool mousemove --sync "$x" "$y"; sleep 0.3
  xdotool click 1; sleep 0.3
}
logged() {  # text -> the program logged it
  { cat "$work/app.log"; applog; } 2>/dev/null | grep -q -- "$1"
}
material() {  # id -> its file in the tool's resource folders
  find "$HOME" -path '*resourceLib*' -name "$1.zip" 2>/dev/null | head -1
}

# ----- 3. the slow plan's materials, another plan refused meanwhile -----
card_click 2 118 121
step "clicked 已下载素材 on 客房方案 (materials 16 and 19, 19 slow)"
sleep 1.5
shot "$out/02-downloading.png" $((mx + 691)) $((my + 237)) 173 138
card_click 0 118 121
step "clicked 已下载素材 on 书房方案 while 客房方案 downloads"
sleep 0.5
shot "$out/02-refused.png" $((mx + 267)) $((my + 237)) 173 138
[ -z "$(material 15)" ] || fail "material 15 of 书房方案 came while 客房方案 downloaded"
for _ in $(seq 1 150); do [ -n "$(material 19)" ] && break; sleep 0.1; done
[ -n "$(material 16)" ] && [ -n "$(material 19)" ] || fail "materials 16 and 19 of 客房方案 did not arrive"
sleep 1
shot "$out/03-downloaded.png" $((mx + 691)) $((my + 237)) 173 138
step "客房方案's materials arrived one at a time ($out/03-downloaded.png)"

# ----- 4. the first plan's own material, then open it -----
card_click 0 118 121
for _ in $(seq 1 100); do [ -n "$(material 15)" ] && break; sleep 0.1; done
[ -n "$(material 15)" ] || fail "material 15 of 书房方案 did not arrive"
step "书房方案's material arrived"
: > "$cache/502.pak"
sleep 1
shot "$out/04-complete.png" $(xs_main_box)
doc_shot plan-cards.png
card_click 0 31 122
step "clicked 打开 on 书房方案"
for _ in $(seq 1 100); do
  [ -n "$(xs_our_players)" ] && [ -f "$players" ] && iconv -f GBK -t UTF-8 -c "$players" | grep -q "书房方案" && break
  sleep 0.2
done
[ -n "$(xs_our_players)" ] || fail "the stand-in player did not start"
iconv -f GBK -t UTF-8 -c "$players" | grep -q "书房方案" || fail "the stand-in player got no load of 书房方案"
step "the stand-in player got the plan 书房方案"
sleep 1
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5

# ----- 5. the publishing form of a custom plan: its checks in order -----
# Places in the main window (from its top left corner), read off the pictures:
# the option bar's "上架" over the custom plan cards and the standard plans,
# the project page's standard tab, and the standard page's first tick box.
BTN_ON_CUSTOM="${BTN_ON_CUSTOM:-357 199}"
TAB_STANDARD="${TAB_STANDARD:-425 111}"
STANDARD_TICK="${STANDARD_TICK:-278 338}"
BTN_ON_STANDARD="${BTN_ON_STANDARD:-357 290}"
# The form (522 x 598) stands in the middle of the window; its fields.
fx=$(((1130 - 522) / 2)) fy=$(((760 - 598) / 2))
form_at() { xdotool mousemove --sync $((mx + fx + $1)) $((my + fy + $2)) click 1; sleep 0.3; }
form_type() {  # x y text: the field at x,y emptied, then the text typed
  form_at "$1" "$2"
  xdotool key ctrl+a BackSpace
  [ -z "$3" ] || xdotool type --delay 30 -- "$3"
  sleep 0.2
}
F_NAME="300 108" F_WIDTH="210 245" F_DEPTH="340 245" F_PRICE="300 290" F_OK="367 556" F_CANCEL="156 556"
notices() { logged_text | grep -c "notice|" || true; }
logged_text() { iconv -f GBK -t UTF-8 -c "$work/app.log" 2>/dev/null || true; }  # its console, decoded
saves() { grep -c '"target":"/room/api/room/roomSave' "$record.live" 2>/dev/null || true; }
expect_notice() {  # text: the next notice shown is this one
  local before="$1" text="$2"
  for _ in $(seq 1 50); do [ "$(notices)" -gt "$before" ] && break; sleep 0.1; done
  logged_text | grep "notice|" | tail -1 | grep -qF -- "notice|$text" ||
    fail "the form did not refuse with \"$text\" (last notice: $(logged_text | grep "notice|" | tail -1))"
}
ok_refused() {  # text
  local before
  before="$(notices)"
  form_at $F_OK
  expect_notice "$before" "$1"
  [ "$(saves)" = 0 ] || fail "a refused form saved a scene"
  step "refused: $1"
  # The notice stands over the lower fields until it has faded (2 s).
  sleep 2.5
}
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
card_click 0 13 11
xs_click_main $BTN_ON_CUSTOM 2
shot "$out/05-form-custom.png" $(xs_main_box)
step "the publishing form of 书房方案 is open ($out/05-form-custom.png)"
form_type $F_NAME "abc"
ok_refused "请填入有效的名称(4-20个字符)"
form_type $F_NAME "StudyPlan01"
ok_refused "请填入有效的开间尺寸(0-10000)"
form_type $F_WIDTH "10001"
ok_refused "请填入有效的开间尺寸(0-10000)"
form_type $F_WIDTH "3600"
ok_refused "请填入有效的进深尺寸(0-10000)"
form_type $F_DEPTH "4200"
ok_refused "请填入有效的场景价格"
form_type $F_PRICE "99"
ok_refused "请选择附加缩略图(至少一张)"
shot "$out/06-form-refused.png" $(xs_main_box)
form_at $F_CANCEL
sleep 1

# ----- 6. the plan the stand-in player saves, published -----
player="$(xs_our_players | head -1)"
player_port="$(ss -Hulnp 2>/dev/null | grep "pid=$player," | awk '{ print $4 }' | sed 's/.*://' | head -1)"
[ -n "$player_port" ] || fail "the stand-in player listens on no port"
python3 - "$player_port" <<'PY'
import socket, sys
socket.socket(socket.AF_INET, socket.SOCK_DGRAM).sendto(b"voq-player-sim:send-plan", ("127.0.0.1", int(sys.argv[1])))
PY
step "the stand-in player saved a plan"
sleep 2
# Another second start opens the plans entry at its tabs.
set +e
"$app" /external frandle '1#0' >> "$work/second.log" 2>&1
second_rc=$?
set -e
[ "$second_rc" = 1 ] || fail "the second start with 1#0 ended with $second_rc, not 1"
sleep 2
xdotool windowactivate --sync "$main" 2>/dev/null || true
xs_click_main $TAB_STANDARD 2
shot "$out/07-standard.png" $(xs_main_box)
xs_click_main $STANDARD_TICK
xs_click_main $BTN_ON_STANDARD 2
shot "$out/08-form-standard.png" $(xs_main_box)
doc_shot plan-publish-form.png
step "the publishing form of the saved plan is open ($out/08-form-standard.png)"
form_type $F_WIDTH "3600"
form_type $F_DEPTH "4200"
form_type $F_PRICE "0"
before="$(notices)"
form_at $F_OK
for _ in $(seq 1 100); do [ "$(saves)" -ge 1 ] && break; sleep 0.1; done
[ "$(saves)" -ge 1 ] || fail "the filled form saved no scene"
grep -q '"target":"/rest/*soft/api/scene/cfile"' "$record.live" || fail "the plan's configuration file was not uploaded"
expect_notice "$before" "您上架的场景已经进入审核状态，我们会尽快完成审核。"
sleep 0.5
shot "$out/09-published.png" $(xs_main_box)
step "the saved plan was published for review ($out/09-published.png)"

step "done: configurations fetched, materials downloaded one plan at a time, the plan opened in the stand-in player, the publishing form refused and published (pictures in $out)"

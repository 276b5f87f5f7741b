#!/usr/bin/env bash
# Walks the roads of a scene download that do not go straight, from outside
# the way a person would, under Xvfb against the stand-in platform and the
# stand-in scene player (set up as tools/main-road.sh does):
#   - two scenes whose package addresses hold escapes (a blank "%20" and a
#     Chinese name) download, install and open;
#   - a file of the user's under a package's name in the download folder:
#     the download writes "name (1).voqvr" beside it, the scene installs and
#     opens from that, and the user's file stays byte for byte;
#   - every name of a paid scene's package ("name.voqvr" and "name (1)" ..
#     "name (99)") a file of the user's: 下载 shows only "传输失败：下载目录中
#     没有可用的文件名"; nothing is asked of the stand-in's purchase or report
#     routes, nothing says "开始下载", and the user's files stay byte for byte;
#   - a package the stand-in serves broken once: the install fails, its record
#     reads failed with "场景包已损坏", the card offers "下载" again, and the
#     second download installs and opens it;
#   - a disk without room for what a package unpacks to (a 7-Zip program set
#     in settings.ini fails once as the real one does, "errno=28"): the notice
#     says "场景文件安装失败：磁盘空间不足", the record reads failed with the
#     cause, the package stays, the card offers "安装" (and the user centre's
#     card "安装失败"), and "安装" installs it without asking the stand-in;
#   - a package whose transfer the stand-in cuts off half-way: the card drops
#     its ring and offers "下载" at once, the notice says "传输失败：网络连接中断",
#     the log names the cut connection, and "下载" resumes the package by byte
#     range and installs it;
#   - the program killed (-9) in the middle of a slow download: after a
#     restart and sign-in the card offers "下载", which resumes the package,
#     and the scene installs and opens;
#   - a delete in the user centre whose removal of the player package is slow
#     (every removal in the scene folder takes 15 s: bench/support/SlowDisk.c)
#     and 下载 on the same scene at once: the new download installs, the late
#     removal takes only the old player package, and the scene opens;
#   - the scene deleted again, then 下载 and SIGTERM at once on a disk whose
#     every sync takes 9 s: every file of its package in the download and
#     scene folders is owned by a row of the store (its transfer row, a
#     downloaded-scene row or an install under way), before and after a
#     restart, and the scene then downloads under its own name, never "(1)";
#   - SIGTERM in the middle of that resumed download (as a log-out of the
#     desktop session sends): the program ends through its tray's 退出 with
#     status 0, the record says what arrived and the partial holds it; after
#     a restart "下载" resumes it by byte range and the scene installs the very
#     bytes the stand-in serves;
#   - SIGTERM once a package (of paid scene 2, its points box answered
#     确定) has arrived whole and while it unpacks: status 0, no archive tool
#     of the run left (judged by its program and this run's HOME), the record
#     reads finished and names the whole package; the next sign-in takes the
#     install up, and kill -9 in the middle of that unpacking leaves no
#     archive tool of the run either and keeps the package; the sign-in after
#     it installs it (the log says so), the stand-in having been asked for it
#     once, and the scene opens;
#   - the program killed (-9) while a download waits for its bytes (nothing
#     stored of its progress): the sign-in takes it up and its card shows
#     the ring;
#   - a logout in the middle of that download, then a sign-in as brand:
#     nothing of demo's scene is stored under brand, and demo's record reads
#     paused once demo signs in again.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/download-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road download-road "VOQVR platform-sim player-sim voq-screenshot voq_slow_disk voq-gui-watch" "$@"

# ----- inside the X server -----
xs_copy_app
# Every start of the program runs with the watch of its GUI thread.
xs_gui_watch
# 43's package comes broken once; 4's and 1's trickle (64 bytes every 20 ms),
# so there is time to end the program or the session in the middle; 4's
# trickles twice (section 3, then its resume in section 3b), and so does 1's
# (section 3d, then its resume at the sign-in, cut by the logout of section 4).
xs_start_sim --broken-package scene_43_v1.voqvr --trickle-package scene_4_v1.voqvr --trickle-package scene_4_v1.voqvr \
  --trickle-package scene_1_v1.voqvr --trickle-package scene_1_v1.voqvr
xs_prepare_env_with_player
store_db="$HOME/VOQVR_Data/u"
xs_start_tray

# ----- helpers -----
sql() { sqlite3 "$store_db" "$1" 2>/dev/null || true; }
uid_of() {  # account -> its user id in the stand-in
  case "$1" in demo) echo 1001 ;; brand) echo 1002 ;; esac
}
type_in() {  # account password: typed into the login window shown, up to the library
  xs_sign_in_main "$1" "$2"
  sleep 4
}
sign_in() {  # account password: a new start of the program, then the login window
  xs_start_app
  type_in "$1" "$2"
}
# The cards' pictures are 173 x 138, in rows 184 pixels apart starting 56,315
# from the window's corner, 212 pixels apart; the button sits 153,20 into the
# picture once the pointer is over the card.
card_xy() { echo "$((mx + 56 + $1 * 212)) $((my + 315 + $2 * 184))"; }
point_at_button() {  # column row: the pointer onto the card, then its button; sets px, py (the picture's corner)
  read -r px py < <(card_xy "$1" "$2")
  xdotool mousemove --sync $((mx + 600)) $((my + 740))
  sleep 0.3
  xdotool mousemove --sync $((px + 80)) $((py + 70))
  sleep 0.4
  xdotool mousemove --sync $((px + 153)) $((py + 20))
}
hover_card() {  # column row picture-name: pointer over the card's button, a picture
  point_at_button "$1" "$2"
  sleep 0.4
  shot "$out/$3" "$px" "$py" 173 138
}
click_card() { xdotool click 1; }
loaded() { [ "$(sql "select count(*) from loaded_scenes where scene_id=$1")" = 1 ]; }
row_of() { sql "select transfer_type||','||result_type||','||total_size from my_transfer_history where id=$1 and uid=$2"; }
bytes_loaded() {  # scene uid -> bytes the stored row says arrived
  local r; r="$(sql "select total_size from my_transfer_history where id=$1 and uid=$2")"
  echo "${r%%|*}"
}
wait_bytes() {  # id bytes: demo's stored row says more than that many arrived; sets b
  for _ in $(seq 1 100); do
    b="$(bytes_loaded "$1" 1001)"
    [ -n "$b" ] && [ "$b" -gt "$2" ] && return 0
    sleep 0.2
  done
  fail "scene $1's download did not get going"
}
wait_loaded() {  # id seconds
  for _ in $(seq 1 $(($2 * 5))); do
    loaded "$1" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while scene $1 downloaded"
    sleep 0.2
  done
  fail "scene $1 is not in the store's downloaded scenes after $2 s (row: $(row_of "$1" 1001))"
}
installed() {  # id pak-name
  [ -n "$(find "$HOME" -path "*/Content/download/vray_scene/$2" | head -1)" ] ||
    fail "scene $1 was not installed as $2"
  step "scene $1 installed as $2"
}
open_and_check() {  # column row id pak-name
  hover_card "$1" "$2" "open-$3.png"
  click_card
  for _ in $(seq 1 100); do
    xs_sent_to_player "$3" "$4" && break
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while opening scene $3"
    sleep 0.2
  done
  xs_sent_to_player "$3" "$4" || fail "the stand-in player got no load of scene $3 from $4"
  step "scene $3 opened in the stand-in player from $4"
  for p in $(xs_our_players); do kill "$p" 2>/dev/null || true; done
  sleep 1
}
download_card() {  # column row id: "下载" on the card
  hover_card "$1" "$2" "download-$3-$(date +%s%N).png"
  click_card
  step "clicked 下载 on scene $3"
}
app_log() { iconv -f GBK -t UTF-8 -c "$HOME"/VOQVR_Data/LOG_TEXT/* 2>/dev/null || true; }
# The processes of this run's archive tool: the 7-Zip program, or the
# stand-in that becomes it, under this run's HOME (other runs on the machine
# run 7zz too). A zombie has neither and is not counted.
run_archive_tools() {
  local p exe
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' < "$p/environ"; } 2>/dev/null | grep -qx "HOME=$HOME" || continue
    exe="$(readlink "$p/exe" 2>/dev/null || true)"
    if [ "${exe##*/}" = 7zz ] || { tr '\0' ' ' < "$p/cmdline"; } 2>/dev/null | grep -qF "${slow7z:-/no stand-in}"; then
      echo "${p#/proc/}"
    fi
  done
  return 0
}
no_archive_tool_left() { [ -z "$(run_archive_tools)" ]; }
served() { grep -c '"target":"/static/scenes/'"$1"'"' "$record" || true; }

sign_in demo demo123
shot "$out/01-library.png" $(xs_main_box)

# ----- 1. escaped package addresses -----
download_card 2 1 41
wait_loaded 41 30
installed 41 "My Scene 41.pak"
open_and_check 2 1 41 "My Scene 41.pak"
download_card 3 1 42
wait_loaded 42 30
installed 42 "海边客厅_42.pak"
open_and_check 3 1 42 "海边客厅_42.pak"

# ----- 1b. a file of the user's under a package's name stays -----
# The download folder is where section 1 installed its scenes.
scene_dir="$(find "$HOME" -type d -path '*/nbEngine/WindowsNoEditor/Nimbrel/Content/download/vray_scene' | head -1)"
[ -n "$scene_dir" ] || fail "no scene folder after section 1"
dl="${scene_dir%/nbEngine/*}"
head -c 5000 /dev/urandom > "$dl/scene_31_v1.voqvr"
cp "$dl/scene_31_v1.voqvr" "$work/users-scene_31_v1.voqvr"
download_card 1 1 31
wait_loaded 31 30
installed 31 "scene_31_v1.pak"
cmp -s "$dl/scene_31_v1.voqvr" "$work/users-scene_31_v1.voqvr" ||
  fail "the user's scene_31_v1.voqvr in the download folder changed"
grep -q 'Slot_SceneFinishedInstall,delete=.*/scene_31_v1 (1)\.voqvr' "$work/app.log" ||
  fail "scene 31 was not installed from scene_31_v1 (1).voqvr"
xs_wait_for 50 "scene_31_v1 (1).voqvr is still there after the install" test ! -e "$dl/scene_31_v1 (1).voqvr"
xs_received /static/scenes/scene_31_v1.voqvr | grep -q '"range":"bytes=' &&
  fail "scene 31 was asked for by byte range: the user's file was taken up"
step "scene 31 downloaded as scene_31_v1 (1).voqvr and installed; the user's scene_31_v1.voqvr stayed as it was"
open_and_check 1 1 31 "scene_31_v1.pak"

# ----- 1c. every name of a paid scene's package the user's: refused, nothing paid or reported -----
# Scene 2 (20 points) on the card at column 1, row 0; the package's name and
# "name (1)" .. "name (99)" are files of the user's in the download folder.
refused_name_case() {
  local n f sums before_pay before_report before_started
  for n in $(seq 0 99); do
    if [ "$n" = 0 ]; then f="$dl/scene_2_v1.voqvr"; else f="$dl/scene_2_v1 ($n).voqvr"; fi
    head -c $((1000 + n)) /dev/urandom > "$f"
  done
  sums="$work/users-scene_2.sha256"
  (cd "$dl" && sha256sum scene_2_v1*.voqvr) > "$sums"
  before_pay="$(xs_count_of /legacy/pay/nimbrelPay)"
  before_report="$(xs_count_of /room/api/room/sceneDownload)"
  before_started="$(app_log | grep -c 'notice|开始下载' || true)"
  download_card 1 0 2
  refused_told() { app_log | grep -q 'notice|传输失败：下载目录中没有可用的文件名'; }
  xs_wait_for 50 "no notice told that scene 2 has no free name in the download folder" refused_told
  shot "$out/01c-refused-2.png" $(xs_main_box)
  # The task queue sends a report within a second; give it three.
  sleep 3
  [ "$(xs_count_of /legacy/pay/nimbrelPay)" = "$before_pay" ] || fail "the refused download of scene 2 asked the purchase route"
  [ "$(xs_count_of /room/api/room/sceneDownload)" = "$before_report" ] ||
    fail "the refused download of scene 2 was reported (room/sceneDownload)"
  [ "$(app_log | grep -c 'notice|开始下载' || true)" = "$before_started" ] ||
    fail "the refused download of scene 2 was announced (开始下载)"
  [ "$(sql "select count(*) from my_transfer_history where id=2 and uid=1001")" = 0 ] ||
    fail "the refused download of scene 2 left a transfer record"
  (cd "$dl" && sha256sum --quiet -c "$sums") || fail "the user's files named as scene 2's package changed"
  [ "$(cd "$dl" && ls -d scene_2_v1*.voqvr | wc -l)" = 100 ] || fail "a file of scene 2's package's name was added"
  step "下载 on paid scene 2 with its package's name and (1)..(99) the user's: 传输失败：下载目录中没有可用的文件名, no purchase, no report, no 开始下载, the user's 100 files as they were ($out/01c-refused-2.png)"
  (cd "$dl" && rm -f scene_2_v1*.voqvr)
}
refused_name_case

# ----- 2. a broken package, then the whole one from the same card -----
download_card 4 1 43
for _ in $(seq 1 100); do
  [ "$(row_of 43 1001 | cut -d, -f1,2)" = "1,3" ] && break
  sleep 0.2
done
[ "$(row_of 43 1001 | cut -d, -f1,2)" = "1,3" ] || fail "the failed install of scene 43 does not read failed: $(row_of 43 1001)"
sql "select expand_json from my_transfer_history where id=43 and uid=1001" | grep -q '"installFailure":"brokenPackage"' ||
  fail "the record of scene 43 names no broken package"
sleep 1
shot "$out/02-broken-43.png" $(xs_main_box)
sleep 2
loaded 43 && fail "the broken package of scene 43 reads as downloaded"
grep -qs "ExtractScenePackage failed for scene 43" "$work/app.log" "$HOME/VOQVR_Data/LOG_TEXT/"* ||
  fail "no failed install of scene 43 in the log"
app_log | grep -q 'notice|场景文件安装失败：场景包已损坏' || fail "no notice told the broken package of scene 43"
hover_card 4 1 "02-card-43-again.png"
step "the install of scene 43 failed (场景包已损坏); the card offers 下载 again"
click_card
wait_loaded 43 30
installed 43 "scene_43_v1.pak"
open_and_check 4 1 43 "scene_43_v1.pak"

# ----- 2b. a transfer cut off half-way, then taken up from the same card -----
curl -s -d name=scene_11_v1.voqvr "http://127.0.0.1:$port/simadmin/break-package" | grep -q true \
  || fail "the stand-in did not take the cut package"
ring_area_of() {  # column row file: the middle of a card's picture, where a ring shows, with the pointer away
  local px py
  read -r px py < <(card_xy "$1" "$2")
  xdotool mousemove --sync $((mx + 600)) $((my + 740))
  sleep 0.5
  shot "$3" $((px + 36)) $((py + 19)) 100 100
}
ring_area() { ring_area_of 4 0 "$1"; }  # file: scene 11's card
ring_area "$work/ring-11-before.png"
download_card 4 0 11
for _ in $(seq 1 100); do
  [ "$(row_of 11 1001 | cut -d, -f2)" = 3 ] && break
  sleep 0.2
done
[ "$(row_of 11 1001 | cut -d, -f2)" = 3 ] || fail "the cut transfer of scene 11 is not stored failed: $(row_of 11 1001)"
sleep 1
shot "$out/03-cut-11.png" $(xs_main_box)
ring_area "$work/ring-11-after.png"
cmp -s "$work/ring-11-before.png" "$work/ring-11-after.png" ||
  fail "scene 11's card still shows its ring after the cut transfer ($out/03-cut-11.png)"
app_log | grep -q 'notice|\[样板间·客厅\]传输失败：网络连接中断' ||
  fail "no notice told the cut transfer of scene 11"
app_log | grep -q '11下载失败:.*网络连接中断' || fail "the log does not name the cut connection of scene 11"
step "the cut transfer of scene 11: the card offers 下载, the notice and the log say the connection was cut"
hover_card 4 0 "03-card-11-again.png"
click_card
wait_loaded 11 30
installed 11 "scene_11_v1.pak"
# The stand-in rewrites its live record every 200 ms: an install this quick
# may be over before the resumed request is in it.
resumed_by_range() {
  grep -q '"target":"/static/scenes/scene_11_v1.voqvr".*"range":"bytes=[1-9]\|"range":"bytes=[1-9][0-9]*-[0-9]*".*"target":"/static/scenes/scene_11_v1.voqvr"' <<< "$(xs_record_now)"
}
xs_wait_for 20 "scene 11 was not taken up by byte range" resumed_by_range
step "下载 took scene 11 up by byte range"

# ----- 2c. no room for what a package unpacks to; "安装" installs the kept package -----
# A 7-Zip program that fails its next unpacking as the real one does on a
# full disk, then is the real one; settings.ini names it.
fake7z="$work/7zz-full"
: > "$work/7zz-full.once"
cat > "$fake7z" <<EOF
#!/bin/sh
if [ "\$1" = x ] && [ -e "$work/7zz-full.once" ]; then
  rm -f "$work/7zz-full.once"
  printf '\nSystem ERROR:\nerrno=28 : No space left on device\n' >&2
  exit 2
fi
exec "$(command -v 7zz)" "\$@"
EOF
chmod 700 "$fake7z"
python3 - "$HOME/VOQVR_Data/settings.ini" "$fake7z" <<'PY'
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
if not c.has_section("tools"):
    c.add_section("tools")
c.set("tools", "7zip_program", sys.argv[2])
with open(sys.argv[1], "w") as f:
    c.write(f, space_around_delimiters=False)
PY
button_of() {  # column row file: the inside of the card's round button (at 138,5 of the picture, 30 x 30), the pointer on it
  point_at_button "$1" "$2"
  sleep 0.6
  shot "$3" $((px + 145)) $((py + 12)) 16 16
}
download_card 0 1 21
row_is() { [ "$(row_of "$1" 1001 | cut -d, -f1,2)" = "$2" ]; }  # id "type,result"
xs_wait_for 300 "the failed install of scene 21 does not read failed" row_is 21 1,3
own21="$(sql "select expand_json from my_transfer_history where id=21 and uid=1001")"
grep -q '"installFailure":"noRoom"' <<< "$own21" || fail "the record of scene 21 names no lack of room: $own21"
[ -e "$work/7zz-full.once" ] && fail "the 7-Zip program of settings.ini was not run"
kept21="$dl/$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["packageFile"])' "$own21")"
[ -f "$kept21" ] || fail "the package of scene 21 was not kept ($kept21)"
sizes21="$(row_of 21 1001 | cut -d, -f3)"
[ "$(stat -c %s "$kept21")|$(stat -c %s "$kept21")" = "$sizes21" ] ||
  fail "the kept package of scene 21 is not whole: $(stat -c %s "$kept21") bytes, record $sizes21"
loaded 21 && fail "scene 21 reads as downloaded after its install failed"
sleep 1
app_log | grep -q 'notice|场景文件安装失败：磁盘空间不足' || fail "no notice told the lack of room for scene 21"
shot "$out/04-no-room-21.png" $(xs_main_box)
step "scene 21's install failed for room: the notice says 场景文件安装失败：磁盘空间不足, the record reads failed (noRoom), the package ($(basename "$kept21")) stays whole"
# Its card's button is neither "下载" (scene 2, never downloaded) nor "打开" (scene 41).
button_of 0 1 "$out/04-card-21-install.png"
button_of 1 0 "$work/button-download.png"
button_of 2 1 "$work/button-open.png"
cmp -s "$out/04-card-21-install.png" "$work/button-download.png" && fail "scene 21's card still offers 下载"
cmp -s "$out/04-card-21-install.png" "$work/button-open.png" && fail "scene 21's card offers 打开"
hover_card 0 1 "04-card-21.png"
# The user centre's downloading list: the card reads "安装失败".
xs_click_main 629 36 1.5
xs_click_main 463 111 1.5
shot "$out/04-usercenter-21.png" $(xs_main_box)
xs_click_main 329 36 2
step "scene 21's card offers 安装 ($out/04-card-21-install.png); the user centre shows its failed install ($out/04-usercenter-21.png)"
hover_card 0 1 "04-card-21-again.png"
click_card
wait_loaded 21 30
installed 21 "scene_21_v1.pak"
xs_wait_for 50 "the kept package of scene 21 is still there after the install" test ! -e "$kept21"
[ "$(row_of 21 1001 | cut -d, -f1,2)" = "2,2" ] || fail "scene 21's record does not read finished: $(row_of 21 1001)"
[ "$(xs_count_of /static/scenes/scene_21_v1.voqvr)" = 1 ] || fail "安装 asked the stand-in for scene 21 again"
step "安装 installed scene 21 from the kept package without a new download"
open_and_check 0 1 21 "scene_21_v1.pak"

# The player package the stand-in serves for a scene, unpacked into the
# folder given: its 7z head put back, as the program does.
reference_pak() {  # package-name folder
  mkdir -p "$2"
  curl -s -f -o "$2/package.voqvr" "http://127.0.0.1:$port/static/scenes/$1" ||
    fail "the stand-in did not serve $1"
  printf '7z\274\257\047\034' | dd of="$2/package.voqvr" bs=1 conv=notrunc status=none
  7zz x -y -p'mox_ta@ta#mox' -o"$2/x" "$2/package.voqvr" > /dev/null || fail "$1 does not unpack here"
}
# The corner of the box shown now as its window with a 5-pixel shadow has
# it (width x height with the shadow; on a screen without compositing, as
# Xvfb's, the box is 8 pixels smaller inside a 1-pixel line); sets bx, by.
box_corner() {  # width height
  local w found="" inset=0
  for _ in $(seq 1 30); do
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then found=$w inset=0; break; fi
      if [ "$WIDTH" = $(($1 - 8)) ] && [ "$HEIGHT" = $(($2 - 8)) ]; then found=$w inset=4; break; fi
    done
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || return 1
  bx=$((X - inset)); by=$((Y - inset))
}
# Ends the program as the tray's 退出 does, then a new start and sign-in
# (with the environment as it is then).
restart() {
  kill -TERM "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  sign_in demo demo123
}

# ----- 2d. a delete whose removal is slow, and 下载 at once -----
# Every removal in the scene folder waits 15 s first (a disk busy with
# another program's writes): the delete in the user centre still has the
# player package of scene 21 (installed last, so the first card of
# "已下载") on its way out when 下载 on the scene's library card downloads it
# again. The new download installs, the late removal takes only what the
# delete had, and the scene opens from the new player package.
# Built with the tests (tests/CMakeLists.txt), whatever VOQ_BUILD_BENCH says.
slow_disk="$build/tests/libvoq_slow_disk.so"
[ -f "$slow_disk" ] || fail "no $slow_disk (build voq_slow_disk)"
export LD_PRELOAD="$slow_disk" VOQ_SLOW_DISK_CALLS=remove VOQ_SLOW_DISK_MS=15000 VOQ_SLOW_DISK_UNDER="$scene_dir"
restart
unset LD_PRELOAD VOQ_SLOW_DISK_CALLS VOQ_SLOW_DISK_MS VOQ_SLOW_DISK_UNDER
loaded 21 || fail "scene 21 is not downloaded before its delete"
# The question box delete opens (400 x 240): "确定" at 286,203 from the
# shadowed box's corner. The user centre's first card of "已下载" has its
# delete at 124,18 from its corner (xs_uc_first_card_top).
uc_delete_first_card() {
  xs_click_main 629 36 1.5   # 用户中心
  xs_click_main 323 111 1.5  # 已下载
  local top; top="$(xs_uc_first_card_top)"
  xs_hover_main $((263 + 80)) $((top + 70))
  xs_click_main $((263 + 124)) $((top + 19)) 1.5
  box_corner 410 250 || fail "delete in 已下载 opened no question box"
  shot "$out/02d-delete-box.png" 0 0 1366 768
  xdotool mousemove --sync $((bx + 286)) $((by + 203)) click 1
}
not_loaded() { ! loaded "$1"; }
uc_delete_first_card
deleted_at=$SECONDS
xs_wait_for 50 "确定 in the delete box did not remove scene 21" not_loaded 21
for other in 41 42 31 43 11; do loaded "$other" || fail "the delete of the first card took scene $other"; done
xs_click_main 329 36 1.5     # back to the library
download_card 0 1 21
wait_loaded 21 60
installed 21 "scene_21_v1.pak"
# The delete's removal, slowed, is over once its 15 s have passed and
# nothing set aside is left in the scene folder.
removal_over() {
  [ $((SECONDS - deleted_at)) -ge 20 ] &&
    [ -z "$(find "$scene_dir" -maxdepth 1 -name '.voqvr-removing-*' -print -quit)" ]
}
xs_wait_for 1500 "the delete's removal of scene 21's player package did not end" removal_over
[ -f "$scene_dir/scene_21_v1.pak" ] ||
  fail "scene 21 reads downloaded but its player package is gone: the delete's late removal took the new one"
reference_pak scene_21_v1.voqvr "$work/scene21-reference"
cmp -s "$scene_dir/scene_21_v1.pak" "$work/scene21-reference/x/scene_21_v1.pak" ||
  fail "scene 21's player package is not the one the stand-in serves"
shot "$out/02d-deleted-and-again-21.png" $(xs_main_box)
step "delete in 已下载 with a slow removal and 下载 at once: scene 21 installed again, and its new player package stayed after the late removal"
open_and_check 0 1 21 "scene_21_v1.pak"
restart

# ----- 2e. 下载 and SIGTERM at once on a disk whose every sync takes 9 s -----
# Scene 21 is deleted again (the first card of "已下载"), then the program
# starts on a disk whose every sync below the home folder takes 9 s: 下载 on
# the scene's card and SIGTERM at once. Whatever store writes the end drops,
# every file of the scene's package in the download folder is named by its
# transfer row, and its player package is owned by a downloaded-scene row or
# by the record of an install under way; after a restart on a normal disk
# the sign-in finishes or undoes what was cut, the same holds, and the scene
# is downloaded and installed under its package's own name, never "(1)".
owned_by_rows() {  # id when: scene id's files each owned by a row of the store
  local f name
  for f in "$dl"/scene_"$1"_v1*.voqvr; do
    [ -e "$f" ] || continue
    name="$(basename "$f")"
    [ "$(sql "select count(*) from my_transfer_history where id=$1 and expand_json like '%\"packageFile\":\"$name\"%'")" -gt 0 ] ||
      fail "$2: $name is in the download folder with no transfer row naming it (row: $(row_of "$1" 1001))"
  done
  if [ -e "$scene_dir/scene_$1_v1.pak" ]; then
    [ "$(sql "select count(*) from loaded_scenes where scene_id=$1")" -gt 0 ] ||
      [ "$(sql "select count(*) from scene_install_under_way where scene_id=$1")" -gt 0 ] ||
      fail "$2: scene_$1_v1.pak is in the scene folder with no downloaded-scene row and no install under way"
  fi
}
uc_delete_first_card
xs_wait_for 50 "确定 in the delete box did not remove scene 21 (section 2e)" not_loaded 21
xs_click_main 329 36 1.5     # back to the library
gone21() { [ ! -e "$scene_dir/scene_21_v1.pak" ] && [ -z "$(find "$scene_dir" -maxdepth 1 -name '.voqvr-removing-*' -print -quit)" ]; }
xs_wait_for 300 "scene 21's player package is still there after its delete" gone21
asked21="$(xs_count_of /static/scenes/scene_21_v1.voqvr)"
export LD_PRELOAD="$slow_disk" VOQ_SLOW_DISK_CALLS=sync VOQ_SLOW_DISK_MS=9000 VOQ_SLOW_DISK_UNDER="$HOME"
restart
unset LD_PRELOAD VOQ_SLOW_DISK_CALLS VOQ_SLOW_DISK_MS VOQ_SLOW_DISK_UNDER
download_card 0 1 21
sleep 0.2
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "VOQVR ended with status $status on SIGTERM with 9 s syncs, not 0"
owned_by_rows 21 "after SIGTERM with 9 s syncs"
step "下载 then SIGTERM with 9 s syncs: status 0, and every file of scene 21 in the download and scene folders is owned by a row (row: $(row_of 21 1001))"
sign_in demo demo123
sleep 3  # the sign-in's clean-up
owned_by_rows 21 "after the restart"
# A download whose record the end kept, waiting for its first byte, is taken
# up by the sign-in itself; else the card's 下载 takes it up.
[ "$(row_of 21 1001 | cut -d, -f1,2)" = "1,0" ] || download_card 0 1 21
wait_loaded 21 60
installed 21 "scene_21_v1.pak"
numbered="$(cd "$dl" && ls -d scene_21_v1\ \(*\).voqvr 2>/dev/null || true)"
[ -z "$numbered" ] || fail "scene 21 was downloaded beside an orphan of its own: $numbered"
grep -q 'Slot_SceneFinishedInstall,delete=.*/scene_21_v1 (' "$work/app.log" &&
  fail "scene 21 was installed from a numbered package"
asked21_end="$(xs_count_of /static/scenes/scene_21_v1.voqvr)"
[ $((asked21_end - asked21)) -le 2 ] ||
  fail "scene 21 was asked for $((asked21_end - asked21)) times after its delete (the cut download and the one after the restart at most)"
step "after a restart scene 21 was downloaded and installed under its own name ($((asked21_end - asked21)) requests since the delete), no (1)"
open_and_check 0 1 21 "scene_21_v1.pak"
restart

# ----- 3b. SIGTERM during a download, restart, a byte-identical install (run in 3) -----
# column row id pak-name: "下载" on the card of a scene whose next request the
# stand-in trickles, then SIGTERM in the middle ends the program as its
# tray's 退出 does; after a restart "下载" resumes by byte range and the scene
# installs the bytes the stand-in serves.
sigterm_during_download() {
  local col="$1" row="$2" id="$3" pak_name="$4" before status quits kept pak reference asked
  before="$(bytes_loaded "$id" 1001)"
  download_card "$col" "$row" "$id"
  wait_bytes "$id" $((${before:-0} + 2000))
  quits="$(app_log | grep -c 'MainWindow::Qclose' || true)"
  kill -TERM "$app_pid"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "VOQVR ended with status $status on SIGTERM, not 0"
  app_log | grep -q 'ProgramEnd: SIGTERM: the program ends as on 退出' || fail "the log does not say SIGTERM ended the program"
  [ "$(app_log | grep -c 'MainWindow::Qclose' || true)" -gt "$quits" ] ||
    fail "SIGTERM did not end the program through the tray's quit (no MainWindow::Qclose)"
  b="$(bytes_loaded "$id" 1001)"
  kept="$(sql "select expand_json from my_transfer_history where id=$id and uid=1001" |
    python3 -c 'import json,sys; print(json.loads(sys.stdin.read() or "{}").get("packageFile",""))')"
  [ -n "$b" ] && [ "$b" -gt 0 ] || fail "scene $id's record says nothing arrived after SIGTERM: $(row_of "$id" 1001)"
  [ -n "$kept" ] && [ -f "$dl/$kept" ] || fail "no partial of scene $id after SIGTERM ('$kept'; record $(row_of "$id" 1001))"
  [ "$(stat -c %s "$dl/$kept")" -ge "$b" ] ||
    fail "scene $id's partial holds $(stat -c %s "$dl/$kept") bytes, fewer than its record's $b"
  step "SIGTERM ended VOQVR with status 0 through 退出; scene $id's record says $b bytes arrived, its partial $kept holds $(stat -c %s "$dl/$kept")"
  asked="$(xs_count_of "/static/scenes/scene_${id}_v1.voqvr")"
  sign_in demo demo123
  [ "$(row_of "$id" 1001 | cut -d, -f2)" != 2 ] || fail "scene $id's record reads finished after the restart: $(row_of "$id" 1001)"
  download_card "$col" "$row" "$id"
  wait_loaded "$id" 60
  installed "$id" "$pak_name"
  # The first request after the restart (the live record may lag a moment).
  resumed_after_sigterm() {
    xs_received "/static/scenes/scene_${id}_v1.voqvr" | sed -n "$((asked + 1))p" | grep -q '"range":"bytes=[1-9]'
  }
  xs_wait_for 50 "scene $id was not taken up by byte range after the restart: $(xs_received "/static/scenes/scene_${id}_v1.voqvr")" \
    resumed_after_sigterm
  [ "$(xs_count_of "/static/scenes/scene_${id}_v1.voqvr")" = $((asked + 1)) ] ||
    fail "scene $id was asked for again after its resume by byte range: $(xs_received "/static/scenes/scene_${id}_v1.voqvr" | tail -n +$((asked + 1)))"
  # The package as the stand-in serves it, its 7z head put back, unpacked:
  # its player package is the one installed, byte for byte.
  reference="$work/scene$id-reference"
  mkdir -p "$reference"
  curl -s -f -o "$reference/package.voqvr" "http://127.0.0.1:$port/static/scenes/scene_${id}_v1.voqvr" ||
    fail "the stand-in did not serve scene $id's package"
  printf '7z\274\257\047\034' | dd of="$reference/package.voqvr" bs=1 conv=notrunc status=none
  7zz x -y -p'mox_ta@ta#mox' -o"$reference/x" "$reference/package.voqvr" > /dev/null ||
    fail "scene $id's package does not unpack here"
  pak="$(find "$HOME" -path "*/Content/download/vray_scene/$pak_name" | head -1)"
  cmp -s "$pak" "$reference/x/$pak_name" ||
    fail "scene $id's installed player package differs from the one the stand-in serves"
  step "after a restart 下载 resumed scene $id by byte range and installed it byte for byte"
}

# ----- 3. kill -9 during a slow download, restart, resume -----
download_card 3 0 4
wait_bytes 4 3000
kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
step "killed VOQVR with $b bytes of scene 4 stored"
sign_in demo demo123
[ "$(row_of 4 1001 | cut -d, -f2)" = 3 ] || fail "scene 4's record does not read failed after the restart: $(row_of 4 1001)"
# Its resume trickles too: SIGTERM in the middle of it.
sigterm_during_download 3 0 4 "scene_4_v1.pak"
open_and_check 3 0 4 "scene_4_v1.pak"

# ----- 3c. SIGTERM, then kill -9, while a finished package unpacks; the next sign-in installs it -----
# A 7-Zip program (named in settings.ini) that, while $work/7zz-slow.on is
# there, says when an unpacking starts and holds it (two minutes at most),
# then unpacks. The program's end ends it, however the program ends: an
# unpacking left running would write on into the scene folder beside the
# next start's own.
slow7z="$work/7zz-slow"
cat > "$slow7z" <<SCRIPT
#!/bin/sh
if [ "\$1" = x ] && [ -e "$work/7zz-slow.on" ]; then
  : > "$work/7zz-slow.started"
  n=0
  while [ -e "$work/7zz-slow.on" ] && [ \$n -lt 1200 ]; do sleep 0.1; n=\$((n + 1)); done
fi
exec "$(command -v 7zz)" "\$@"
SCRIPT
chmod 700 "$slow7z"
python3 - "$HOME/VOQVR_Data/settings.ini" "$slow7z" <<'PY'
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
if not c.has_section("tools"):
    c.add_section("tools")
c.set("tools", "7zip_program", sys.argv[2])
with open(sys.argv[1], "w") as f:
    c.write(f, space_around_delimiters=False)
PY
: > "$work/7zz-slow.on"
rm -f "$work/7zz-slow.started"
# Scene 2 costs 20 points: its box (400 x 188) asks, "确定" at 266,140.
download_card 1 0 2
box_corner 410 198 || fail "下载 on paid scene 2 opened no box"
shot "$out/03c-points-box-2.png" 0 0 1366 768
xdotool mousemove --sync $((bx + 266)) $((by + 140)) click 1
xs_wait_for 600 "the unpacking of scene 2's package did not start" test -e "$work/7zz-slow.started"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "VOQVR ended with status $status on SIGTERM while scene 2 unpacked, not 0"
xs_wait_for 100 "an archive tool of this run ($(run_archive_tools | tr '\n' ' ')) runs on after SIGTERM ended VOQVR" \
  no_archive_tool_left
row2="$(row_of 2 1001)"
[ "$(cut -d, -f1,2 <<< "$row2")" = "2,2" ] || fail "scene 2's record does not read finished after SIGTERM: $row2"
own2="$(sql "select expand_json from my_transfer_history where id=2 and uid=1001" |
  python3 -c 'import json,sys; print(json.loads(sys.stdin.read() or "{}").get("packageFile",""))')"
[ -n "$own2" ] && [ -f "$dl/$own2" ] || fail "scene 2's record names no package after SIGTERM ('$own2')"
size2="$(stat -c %s "$dl/$own2")"
[ "$size2|$size2" = "$(cut -d, -f3 <<< "$row2")" ] ||
  fail "scene 2's package is not whole after SIGTERM: $size2 bytes, record $(cut -d, -f3 <<< "$row2")"
loaded 2 && fail "scene 2 reads downloaded though its unpacking was cut off"
[ "$(xs_count_of /static/scenes/scene_2_v1.voqvr)" = 1 ] || fail "scene 2's package was asked for more than once"
step "SIGTERM while scene 2 unpacked: status 0, no archive tool of the run left, its record reads finished and names its whole package ($own2, $size2 bytes)"
# The sign-in takes the cut install up, and its unpacking is held in turn:
# kill -9 in the middle of it.
rm -f "$work/7zz-slow.started"
sign_in demo demo123
xs_wait_for 600 "the sign-in's unpacking of scene 2's package did not start" test -e "$work/7zz-slow.started"
kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
xs_wait_for 100 "an archive tool of this run ($(run_archive_tools | tr '\n' ' ')) runs on after kill -9 of VOQVR" \
  no_archive_tool_left
rm -f "$work/7zz-slow.on"
loaded 2 && fail "scene 2 reads downloaded though its unpacking was killed"
[ -f "$dl/$own2" ] || fail "scene 2's package is gone after the kill in its unpacking"
step "kill -9 of VOQVR while the sign-in unpacked scene 2: no archive tool of the run left, the package kept"
sign_in demo demo123
wait_loaded 2 120
installed 2 "scene_2_v1.pak"
# The install's record under way names the cut: each sign-in installs again
# from the package (the one killed in its unpacking, then this one).
[ "$(app_log | grep -c "the install of scene 2 was cut by the program's end; installed again from $own2" || true)" -ge 2 ] ||
  fail "the log does not say both sign-ins installed scene 2's kept package"
xs_wait_for 300 "scene 2's package is still there after its install" test ! -e "$dl/$own2"
[ "$(xs_count_of /static/scenes/scene_2_v1.voqvr)" = 1 ] ||
  fail "scene 2's package was asked for again after the restart"
step "the next sign-in installed scene 2 from the package that had arrived, without asking the stand-in again"
open_and_check 1 0 2 "scene_2_v1.pak"

# ----- 3d. kill -9 while a download waits for its bytes; the sign-in resumes it on its card -----
# Scene 1's request trickles: the program is killed as soon as the stand-in
# has it, before any progress is stored. The sign-in takes the download up
# (the stand-in is asked again), and the library's card shows its ring.
ring_area_of 0 0 "$work/ring-1-before.png"
asked1="$(xs_count_of /static/scenes/scene_1_v1.voqvr)"
download_card 0 0 1
xs_wait_for 100 "scene 1's package was not asked for" xs_count_over /static/scenes/scene_1_v1.voqvr "$asked1"
kill -9 "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$(bytes_loaded 1 1001)" = 0 ] || fail "scene 1's record stored progress before the kill: $(row_of 1 1001)"
step "killed VOQVR while scene 1's download waited for its bytes (row: $(row_of 1 1001))"
sign_in demo demo123
xs_wait_for 300 "the sign-in did not take scene 1's download up" xs_count_over /static/scenes/scene_1_v1.voqvr $((asked1 + 1))
sleep 1
ring_area_of 0 0 "$out/03d-ring-1-resumed.png"
cmp -s "$work/ring-1-before.png" "$out/03d-ring-1-resumed.png" &&
  fail "scene 1's card shows no ring while its download, resumed at the sign-in, runs ($out/03d-ring-1-resumed.png)"
shot "$out/03d-resumed-1.png" $(xs_main_box)
step "the sign-in resumed scene 1's download and its card shows the ring ($out/03d-ring-1-resumed.png)"

# ----- 4. logout during a slow download -----
# Scene 1's download, resumed at the sign-in (3d), runs.
wait_bytes 1 1000
# The title bar's avatar opens the account page; "退出登录" ends the session.
# The button is found on the page's picture: the one filled button of the
# primary colour about 230 x 38 ("充值" and "查看" are 56 x 26).
log_out() {
  local at
  xdotool mousemove --sync $((mx + 838)) $((my + 36)) click 1
  sleep 1.5
  shot "$out/account-$1.png" $(xs_main_box)
  shot "$work/account.ppm" $(xs_main_box)
  at="$(xs_ppm_button "$work/account.ppm" 20,172,213 200 240 30 46)"
  [ -n "$at" ] || fail "no 退出登录 button on the account page ($out/account-$1.png)"
  set -- "$1" $at
  xdotool mousemove --sync $((mx + $2)) $((my + $3)) click 1
  sleep 1.5
  win="$(xs_wait_window '^登录$' 200 --onlyvisible)"
  [ -n "$win" ] || fail "logging out ($1, 退出登录 clicked at $2,$3) did not bring the login window back within 20 s"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wi=$(xs_frame_inset); wx=$((X - wi)); wy=$((Y - wi))
  step "logged out ($1, 退出登录 at $2,$3)"
}
log_in_again() {  # account password: in the login window that is shown
  type_in "$1" "$2"
  step "signed in again as $1"
}
log_out demo
[ "$(row_of 1 1001 | cut -d, -f2)" = 5 ] || fail "demo's record of scene 1 is not paused after the logout: $(row_of 1 1001)"
log_in_again brand brand123
sleep 10  # the stopped download would have gone on meanwhile
[ "$(sql "select count(*) from my_transfer_history where id=1 and uid=1002")" = 0 ] ||
  fail "brand's store has a transfer row of demo's scene 1"
[ "$(sql "select count(*) from loaded_scenes where scene_id=1 and uid=1002")" = 0 ] ||
  fail "brand's store lists demo's scene 1 as downloaded"
step "brand's store has no row of scene 1"
log_out brand
log_in_again demo demo123
[ "$(row_of 1 1001 | cut -d, -f2)" = 5 ] || fail "demo's record of scene 1 is not paused after signing in again: $(row_of 1 1001)"
step "demo's record of scene 1 reads paused"
# The sign-ins' clean-up of unused packages left the user's file alone.
cmp -s "$dl/scene_31_v1.voqvr" "$work/users-scene_31_v1.voqvr" ||
  fail "the user's scene_31_v1.voqvr changed after the later sign-ins"
shot "$out/05-demo-again.png" $(xs_main_box)

# ----- 5. what the stand-in got (it writes its record when it ends) -----
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
cp "$record" "$players" "$work/app.log" "$out/" 2>/dev/null || true
# Scene 4: section 3's request, its trickled resume, the resume after
# SIGTERM, and section 3b's own look at the package; scene 21: section 2c's
# download, section 2d's download again and its own look at the package,
# and section 2e's (as many as it counted); scene 1: section 3d's request
# and its resume at the sign-in; scene 2: its one download, installed after
# the restart.
for name in "My%20Scene%2041.voqvr:1" "%E6%B5%B7%E8%BE%B9%E5%AE%A2%E5%8E%85_42.voqvr:1" "scene_43_v1.voqvr:2" \
            "scene_11_v1.voqvr:2" "scene_4_v1.voqvr:4" "scene_1_v1.voqvr:2" "scene_31_v1.voqvr:1" \
            "scene_21_v1.voqvr:$asked21_end" "scene_2_v1.voqvr:1"; do
  got="$(served "${name%:*}")"
  [ "$got" = "${name##*:}" ] || fail "the package ${name%:*} was asked for $got times, not ${name##*:}"
done
step "done: every package asked for as often as expected (pictures and logs in $out)"

#!/usr/bin/env bash
# Drives the program from outside the way a person would (Xvfb, xdotool for
# real X input, voq-screenshot for pictures; same set-up as tools/main-road.sh)
# to show that a session keeps its account apart from the next:
#   0. the stand-in's login banner clicks 20 links of its own (in a frame
#      too) as it loads: nothing reaches the desktop's opener; a person's
#      click on its "访问官网" opens that one address; it goes on clicking a
#      link of its own every 500 ms and at each press: a person's presses on
#      "访问官网" open that link's address, never the page's own, and a press
#      on a blank part of the banner opens nothing;
#   1. sign in as demo (the banner program ends); the stand-in changes demo's
#      password behind the program's back; "充值": the top-up form tries one
#      automatic sign-in, its login page stays usable, and a sign-in typed
#      there works;
#   2. "退出登录" (the banner program starts again): "记住密码" was not ticked,
#      so the password field is empty and "登录" does not sign in; sign in as
#      brand with "记住密码" ticked, "充值": the stand-in sees no cookie of
#      demo's on the payment site; "退出登录" again: the password stayed, and
#      "登录" signs brand straight back in;
#   3. change brand's password on the account page, quit from the tray menu,
#      start again: the new password is filled in and signs in;
#   3b. each account sees only its own avatar: nomobile (no avatar) shows the
#      default picture; demo picks a new avatar on the account page
#      ("选择照片…", Qt's own file dialog); "退出登录", nomobile again: the title
#      bar and the account page show the default picture as before;
#   3c. another local user (uid 65534) sends the window command to the
#      program's twins port, 200 times: the window stays the same window on
#      the same page and the log says so once; the same command from this
#      user's own process is taken (我的方案库), in the same window;
#   4. quit; the stand-in's banner never answers and the banner program is
#      stopped before its page loads: after 5 s the login window shows the
#      public scene cards, the banner's place still covered while it loads
#      (no failure text).
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/session-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot voq-gui-watch
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/session-road.XXXXXX)}"
  mkdir -p "$out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
# A private copy under another name (one copy per machine: see main-road.sh).
app="$build/VOQVR-session-$$"
cp "$build/VOQVR" "$app"
sim_pid="" app_pid="" tray_pid=""
cleanup() {
  local status=$?
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  # The watch of the GUI thread's verdict (tools/xsession.sh).
  xs_gui_watch_judge || status=1
  rm -rf "$work"
  rm -f "$app"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "session-road: FAILED: $*" >&2
  cp "$work/app.log" "$out/" 2>/dev/null || true
  pay_visits > "$out/pay-visits.txt" 2>/dev/null || true
  echo "session-road: pictures and logs in $out; the program's log ends:" >&2
  tail -n 30 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "session-road: $*"; }
shot() { "$build/voq-screenshot" "$@" || fail "no screenshot $1"; }

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
road=session-road
# Every start of the program runs with the watch of its GUI thread.
xs_gui_watch
xs_start_sim --login-banner clicking
xs_prepare_env "[ports]" "player=$(xs_free_port)" "frandle=$(xs_free_port)" "frandle_player=$(xs_free_port)"
sim_url="http://127.0.0.1:$port"
trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
tray_pid=$!
sleep 0.5

# What the stand-in's payment site got: "<method> <path> <account of the cookie or ->".
pay_visits() { curl -s "$sim_url/simadmin/pay-visits"; }
sign_in_posts() { pay_visits | grep -c '^POST /paylogin/login ' || true; }
set_password() {  # account password: changed on the stand-in, behind the program's back
  curl -s -f -d "account=$1" -d "password=$2" "$sim_url/simadmin/password" > /dev/null \
    || fail "the stand-in did not change the password of $1"
}

# The login form's parts (its column starts 825 pixels in, 245 down).
form_click() { xdotool mousemove --sync $((wx + 825 + $1)) $((wy + 245 + $2)) click 1; sleep 0.3; }
sign_in() {  # account password [remember]
  form_click 150 110
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  form_click 150 173
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$2"
  [ -n "${3:-}" ] && form_click 47 220
  form_click 150 268
  main_window
}
main_window() {
  main="$(timeout 30 xdotool search --sync --onlyvisible --name '^Nimbrel$' | head -1)"
  [ -n "$main" ] || fail "the main window did not show after signing in"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
  sleep 1.5
}
main_at() {  # x y [pause] inside the main window
  xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1
  sleep "${3:-0.5}"
}
# The account page of the user centre (its side menu takes the left 225
# pixels): "充值" at (605, 372), the password's "修改" at (593, 244),
# "退出登录" at (468, 510).
account_page() { main_at 838 36 1.5; }
# The top-up form (1070 x 730) sits in the middle of the main window's
# content; its web view starts 30 pixels below the form's top.
form_x() { echo $((mx + (1130 - 1070) / 2)); }
form_y() { echo $((my + 15)); }
web_at() {  # x y inside the top-up form's web view
  xdotool mousemove --sync $(($(form_x) + $1)) $(($(form_y) + 30 + $2)) click 1
  sleep 0.3
}
web_type() {  # x y text: typed into the web view's field there, replacing what it held
  web_at "$1" "$2"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$3"
}
wait_visit() {  # pattern [seconds]: until the payment site saw a matching request
  local n
  for n in $(seq 1 $((${2:-15} * 5))); do
    pay_visits | grep -q "$1" && return 0
    sleep 0.2
  done
  return 1
}

# The banner programs this road's program runs.
banner_children() { pgrep -P "$app_pid" -x VOQVR_Banner || true; }
wait_banner_children() {  # "running"|"none" what
  local n
  for n in $(seq 1 100); do
    if [ "$1" = running ]; then [ -n "$(banner_children)" ] && return 0; else [ -z "$(banner_children)" ] && return 0; fi
    sleep 0.1
  done
  fail "$2"
}
opened() { cat "$work/opened.txt" 2>/dev/null || true; }

# ----- 0. the banner opens only what a person clicks -----
xs_start_app
xs_wait_request GET /www/banner/for/login/clicked 0 "the banner's script clicked no link of its own" "frame=main"
xs_wait_request GET /www/banner/for/login/clicked 0 "the banner's frame clicked no link of its own" "frame=inner"
# What the program would have handed on reaches the opener in well under this.
sleep 1
[ -z "$(opened)" ] || fail "the banner's own clicks reached the opener: $(opened | tr '\n' ' ')"
shot "$out/00-banner.png" $(xs_login_box)
step "the banner clicked 20 links of its own (10 in a frame): nothing opened"
# "访问官网" in the banner (the login window's body starts 5 pixels in; the
# banner's page 5 pixels left of it).
xdotool mousemove --sync $((wx + 5 + 295)) $((wy + 5 + 250)) click 1
for _ in $(seq 1 50); do [ -n "$(opened)" ] && break; sleep 0.1; done
sleep 1
[ "$(opened)" = "https://www.example.com/voqvr/" ] || fail "a person's click on 访问官网 opened: '$(opened | tr '\n' ' ')'"
step "a person's click on 访问官网 opened its one address"

# ----- 0b. a press opens only the link it landed on -----
# The banner goes on clicking a link of its own every 500 ms, and one at each
# press: each of a person's clicks on "访问官网" opens that link's address,
# never the page's own; a press on a blank part of the banner (below its
# text, left of its picture) opens nothing.
banner_presses_road() {
  local site="https://www.example.com/voqvr/" i n before
  for i in 1 2 3 4 5; do
    before="$(opened | grep -c . || true)"
    xdotool mousemove --sync $((wx + 5 + 295)) $((wy + 5 + 250)) click 1
    for _ in $(seq 1 50); do [ "$(opened | grep -c . || true)" -gt "$before" ] && break; sleep 0.1; done
    # One of the page's own clicks comes between two of the person's.
    sleep 0.6
  done
  n="$(opened | grep -c . || true)"
  [ "$n" = 6 ] || fail "five more clicks on 访问官网 opened $((n - 1)) addresses: $(opened | tr '
' ' ')"
  [ -z "$(opened | grep -v -x -F "$site" || true)" ] \
    || fail "a press on 访问官网 opened the page's own address: $(opened | grep -v -x -F "$site" | tr '
' ' ')"
  xdotool mousemove --sync $((wx + 5 + 395)) $((wy + 5 + 350)) click 1
  # What the program would have handed on reaches the opener in well under this.
  sleep 2
  n="$(opened | grep -c . || true)"
  [ "$n" = 6 ] || fail "a press on a blank part of the banner opened: $(opened | tail -n +7 | tr '
' ' ')"
  step "five presses on 访问官网 beside the page's own clicks opened its address each time; a press on blank space opened nothing"
}
banner_presses_road

# ----- 1. a refused automatic sign-in is tried once; a typed one works -----
sign_in demo demo123
step "signed in as demo"
wait_banner_children none "the banner program runs on after the sign-in"
step "the banner program ended at the sign-in"
set_password demo 'changed-elsewhere1'
account_page
shot "$out/01-account-demo.png" $(xs_main_box)
main_at 605 372 1
wait_visit '^POST /paylogin/login ' || fail "the top-up form made no automatic sign-in"
# Long enough for a loop to have sent dozens more.
sleep 4
shot "$out/02-refused.png" $(xs_main_box)
posts="$(sign_in_posts)"
[ "$posts" = 1 ] || fail "the top-up form sent $posts automatic sign-ins"
step "one automatic sign-in, refused ($out/02-refused.png)"
# The stand-in's login page: account and password fields side by side at the
# top left of the page, the sign-in button after them.
web_type 80 18 demo
web_type 250 18 'changed-elsewhere1'
shot "$out/03-typed.png" $(xs_main_box)
web_at 392 18
wait_visit '^GET /paysite/pay demo$' || fail "the typed sign-in did not reach the payment page"
sleep 1
shot "$out/04-paid-page.png" $(xs_main_box)
posts="$(sign_in_posts)"
[ "$posts" = 2 ] || fail "$posts sign-ins for one automatic and one typed"
step "the typed sign-in reached the payment page ($out/04-paid-page.png)"

# ----- 2. the next account sees no cookie of demo's -----
# The form's close button (top right of its title band), then "退出登录".
xdotool mousemove --sync $(($(form_x) + 1070 - 15)) $(($(form_y) + 15)) click 1
sleep 0.8
main_at 468 510 1.5
timeout 20 xdotool search --sync --onlyvisible --name '^登录$' > /dev/null || fail "log out did not bring the login window back"
wait_banner_children running "no banner program after the log-out"
step "the log-out started the banner program again"
sleep 1
shot "$out/04a-logged-out.png" $(xs_login_box)
# "记住密码" was not ticked: no password to sign in with.
form_click 150 268
sleep 3
if xdotool search --onlyvisible --name '^Nimbrel$' > /dev/null 2>&1; then
  fail "登录 right after the log-out signed demo straight back in"
fi
shot "$out/04b-no-password.png" $(xs_login_box)
step "after the log-out the password field was empty: 登录 did not sign in ($out/04b-no-password.png)"
seen_before="$(pay_visits | wc -l)"
sign_in brand brand123 remember
step "signed in as brand with 记住密码"
account_page
main_at 605 372 1
wait_visit '^GET /paysite/pay brand$' || fail "brand's top-up page did not open"
sleep 1
shot "$out/05-brand-page.png" $(xs_main_box)
if pay_visits | tail -n +$((seen_before + 1)) | grep -q ' demo$'; then
  fail "the payment site got demo's cookie after the log-out: $(pay_visits | tail -n +$((seen_before + 1)) | tr '\n' ';')"
fi
step "no cookie of demo's after the log-out ($(pay_visits | tail -n +$((seen_before + 1)) | wc -l) requests as brand)"
xdotool mousemove --sync $(($(form_x) + 1070 - 15)) $(($(form_y) + 15)) click 1
sleep 0.8
# "记住密码" ticked: the password stays for the next sign-in.
main_at 468 510 1.5
timeout 20 xdotool search --sync --onlyvisible --name '^登录$' > /dev/null || fail "log out did not bring the login window back"
sleep 1
shot "$out/05b-remembered.png" $(xs_login_box)
form_click 150 268
main_window
step "with 记住密码 ticked the password stayed after the log-out: 登录 signed brand straight in"
account_page

# ----- 3. a changed password is what "记住密码" remembers -----
main_at 593 244 1
shot "$out/06-password-form.png" $(xs_main_box)
# The password form's three fields and its OK button, from its layout.
pw_form() {  # x y inside the main window, for the password form
  main_at "$1" "$2" 0.3
}
pw_form 589 338; xdotool type --delay 30 brand123
pw_form 589 373; xdotool type --delay 30 'brand-new9'
pw_form 589 409; xdotool type --delay 30 'brand-new9'
shot "$out/07-password-typed.png" $(xs_main_box)
pw_form 641 446
sleep 1.5
shot "$out/08-password-changed.png" $(xs_main_box)
step "password changed on the account page"
# Quit from the tray menu, start again.
xs_tray_click 3
xdotool key q
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" = 0 ] || fail "Quit in the tray menu ended the program with $code"
xs_start_app
shot "$out/09-next-start.png" $(xs_login_box)
store_db="$HOME/VOQVR_Data/u"
remembered="$(sqlite3 "$store_db" "select value from kv_user_setting where key='s_lastpassword'" 2>/dev/null || true)"
[ "$remembered" = 'brand-new9' ] || fail "the store remembers '$remembered' as the password"
form_click 150 268
main_window
step "the remembered new password signed in"

# ----- 3b. each account sees only its own avatar -----
# The account page's avatar (80 x 80) lies 270,105 into the window's body and
# opens the avatar form; in that form "选择照片..." at 264,126 and "确定" at
# 645,638 (from the shadowed corner). The title bar's avatar is 46 x 46,
# 810,8 into the body. nomobile is asked to bind a mobile number after each
# sign-in: the prompt's close button is at 743,277.
log_out() {
  account_page
  main_at 468 510 1.5
  timeout 20 xdotool search --sync --onlyvisible --name '^登录$' > /dev/null || fail "log out did not bring the login window back"
  sleep 1
}
close_mobile_prompt() { main_at 743 277 0.8; }
avatar_shots() {  # name: the title bar's and the account page's avatar as pictures, the pointer away
  xdotool mousemove --sync $((mx + 1000)) $((my + 700))
  sleep 0.5
  shot "$work/$1-bar.png" $((mx + mi + 810)) $((my + mi + 8)) 46 46
  shot "$work/$1-page.png" $((mx + mi + 270)) $((my + mi + 105)) 80 80
}
same_avatars() {  # name name
  cmp -s "$work/$1-bar.png" "$work/$2-bar.png" && cmp -s "$work/$1-page.png" "$work/$2-page.png"
}
log_out
sign_in nomobile nomobile123
close_mobile_prompt
account_page
avatar_shots nomobile-first
cp "$work/nomobile-first-bar.png" "$work/nomobile-first-page.png" "$out/"
step "nomobile (no avatar) shows the default picture"
log_out
sign_in demo 'changed-elsewhere1'
account_page
avatar_shots demo-before
python3 - "$work/new-avatar.png" <<'PY'
import struct, sys, zlib
w = h = 200
raw = b"".join(b"\0" + bytes([200, 40, 40]) * w for _ in range(h))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
main_at 315 150 1.5
main_at 264 126 1.5
shot "$out/11-file-dialog.png" 0 0 1366 768
xdotool type --delay 30 "$work/new-avatar.png"
xdotool key Return
sleep 1.5
main_at 645 638 1
for _ in $(seq 1 20); do
  avatar_shots demo-new
  same_avatars demo-new demo-before || break
done
same_avatars demo-new demo-before && fail "demo's new avatar did not show"
same_avatars demo-new nomobile-first && fail "demo's new avatar looks like the default picture"
cp "$work/demo-new-bar.png" "$work/demo-new-page.png" "$out/"
step "demo's new avatar shows in the title bar and on the account page"
log_out
sign_in nomobile nomobile123
close_mobile_prompt
account_page
for _ in $(seq 1 10); do
  avatar_shots nomobile-again
  same_avatars nomobile-again nomobile-first && break
done
cp "$work/nomobile-again-bar.png" "$work/nomobile-again-page.png" "$out/"
same_avatars nomobile-again nomobile-first || fail "after demo's log-out nomobile's avatars are not the default picture ($out/nomobile-again-*.png)"
step "after demo's log-out nomobile sees the default picture, nothing of demo's"

# ----- 3c. a datagram from another user changes nothing -----
twins_port="${VOQVR_TWINS_PORTS%%,*}"
program_log() { iconv -f GBK -t UTF-8 -c "$HOME"/VOQVR_Data/LOG_TEXT/test_log.pk 2>/dev/null | tr -d '\r' || true; }
xdotool mousemove --sync $((mx + 1000)) $((my + 700))
sleep 0.5
shot "$work/twins-before.png" $(xs_main_box)
# As another user, from a socket kept open a while (as a second copy's is).
setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
for port in sys.argv[1].split(","):
    for _ in range(100):
        s.sendto("show cmd from twins call|/external|frandle|1#601".encode("gbk"), ("127.0.0.1", int(port)))
time.sleep(3)
' "$VOQVR_TWINS_PORTS" || fail "no sender could run as uid 65534"
sleep 1
shot "$work/twins-after.png" $(xs_main_box)
[ "$(xdotool search --onlyvisible --name '^Nimbrel$' | tr '\n' ' ')" = "$main " ] || fail "the main window is not the same window after another user's datagrams"
cmp -s "$work/twins-before.png" "$work/twins-after.png" || { cp "$work/twins-after.png" "$out/"; fail "another user's datagrams changed the window"; }
refusals="$(program_log | grep -c 'Twins_Process_Caller: a datagram from' || true)"
[ "$refusals" = 1 ] || fail "$refusals log lines for 100 refused datagrams"
program_log | grep -q "127.0.0.1:[0-9]* changes nothing: its port [0-9]* is another user's (uid 65534)" \
  || fail "the refusal does not name the other user"
step "100 datagrams of uid 65534 to port $twins_port: the same window, the same page, one log line"
# This user's own process: taken and answered, the same window.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
s.settimeout(10)
for port in sys.argv[1].split(","):
    s.sendto("show cmd from twins call|/external|frandle|1#601".encode("gbk"), ("127.0.0.1", int(port)))
sys.exit(0 if s.recvfrom(100)[0] == b"taken" else 1)
' "$VOQVR_TWINS_PORTS" || fail "this user's datagram was not answered as taken"
sleep 1.5
shot "$out/12-twins-own.png" $(xs_main_box)
[ "$(xdotool search --onlyvisible --name '^Nimbrel$' | tr '\n' ' ')" = "$main " ] || fail "the main window was made again for this user's datagram"
cmp -s "$work/twins-before.png" "$out/12-twins-own.png" && fail "this user's datagram changed nothing"
step "the same from this user's process: taken, 我的方案库 in the same window ($out/12-twins-own.png)"

# ----- 4. a banner that hangs before its page has loaded -----
xs_tray_click 3
xdotool key q
wait "$app_pid" || true
app_pid=""
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
"$build/tools/platform-sim/platform-sim" --port "$port" --record "$work/requests-hung.jsonl" --login-banner 600000 \
  > "$work/sim-hung.log" 2>&1 &
sim_pid=$!
xs_wait_sim
xs_start_app
wait_banner_children running "no banner program at the start"
hung="$(banner_children)"
kill -STOP $hung
# Its bound is 5 s from the banner's start.
sleep 6
shot "$out/10-hung-banner.png" $(xs_login_box)
kill -CONT $hung
program_log="$(cat "$HOME"/VOQVR_Data/LOG_TEXT/* 2>/dev/null | iconv -f GBK -t UTF-8 -c || true)"
printf '%s' "$program_log" | grep -q "the banner page has not loaded within 5000 ms; the cards show, the banner's place stays covered" \
  || fail "the hung banner did not give the cards back with its place covered"
step "a hung banner gave the cards back after 5 s, its place covered ($out/10-hung-banner.png); done (pictures in $out)"

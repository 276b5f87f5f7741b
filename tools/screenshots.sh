#!/usr/bin/env bash
# Renews the README's pictures by driving the program from outside the way a
# person would: under Xvfb it starts the stand-in platform (its login host
# slowed down so the busy panel can be seen) and VOQVR in a fresh HOME, then
# clicks and types with xdotool (an X input tool from Debian: it sends real X
# pointer and key events, so the program sees what a user's mouse and keyboard
# would give it) and grabs the screen with voq-screenshot. It also checks the
# main road on the way: the banner and the public scene cards beside the login
# form (the banner's placeholder link opens nothing, its outside link reaches
# the desktop's opener, recorded by tools/record-open.sh), the empty-field
# hint, the request the stand-in got, the remembered account in the local
# store, the main window after the sign-in with its tabs, its close button that
# only hides it and the tray icon (in Debian's trayer) that brings it back and
# whose menu quits, the card pictures taken from the cache at the next start, that the
# close button ends the program with exit code 0, and a registration and a
# password recovery that each end with a sign-in, the account page and its
# top-up form signed in on the stand-in's payment site, and the news window
# (through its test, on the same display). Exits non-zero when a step fails.
#
#   bash tools/screenshots.sh            # pictures into docs/screenshots/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
out="${VOQ_SHOTS_DIR:-$root/docs/screenshots}"

if [ -z "${VOQ_SHOTS_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot test_shell voq-layout-probe
  mkdir -p "$out"
  exec env VOQ_SHOTS_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_SHOTS_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
work="$(mktemp -d)"
# The program keeps one copy per machine, counting the processes that run
# under its executable's name. This run starts a private copy under another
# name, which that count does not see, so it and a VOQVR running elsewhere on
# the machine (another checkout, a person's session) do not end each other.
app="$build/VOQVR-shots-$$"
cp "$build/VOQVR" "$app"
sim_pid=""
app_pid=""
tray_pid=""
cleanup() {
  # What it renewed, on success and failure alike.
  ! declare -F xs_pictures_written > /dev/null || xs_pictures_written screenshots
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$app"
}
trap cleanup EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_start_sim --slow-login 2500
xs_prepare_env

shot() {  # file x y w h [width]
  "$build/voq-screenshot" "$@" || fail "no screenshot $1"
  xs_wrote "$1"
}

start_app() { xs_start_app; }

# The login form's parts, from the window's layout: the right column starts
# 825 pixels in, the form 245 pixels down.
click_at() {  # x y inside the form
  xdotool mousemove --sync $((wx + 825 + $1)) $((wy + 245 + $2)) click 1
  sleep 0.3
}
ACCOUNT="150 110"; PASSWORD="150 173"; LOGIN="150 268"

# A tray host (Debian's trayer) along the top edge holds the program's icon.
trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
tray_pid=$!
sleep 0.5

# The banner covers the left half once its page has loaded; the four cards
# below it fetch their first pictures into the picture cache. The page runs
# in the banner program: it has loaded once that program's window (named
# after it) is seen inside the login window.
banner_shown() {
  local banner
  for banner in $(xwininfo -children -id "$win" 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "VOQVR_Banner".*/\1/p'); do
    xwininfo -id "$banner" 2>/dev/null | grep -q "Map State: IsViewable" && return 0
  done
  return 1
}
start_app
for _ in $(seq 1 300); do banner_shown && break; sleep 0.1; done
banner_shown || fail "the banner's page did not show in the login window within 30 s"
sleep 1
shot "$out/login.png" $(xs_login_box) 565
xs_check_layout "the login window"
for n in 1 2 3 4; do
  [ -f "$HOME/VOQVR_Data/Images/files/scenes/${n}_1.png" ] || fail "card $n has no cached picture"
done

# The banner's links (its page is 825 x 400 from the window's left edge, 5
# pixels down): "了解更多" points to "http://#" and opens nothing, "访问官网"
# goes to the desktop's opener, and the banner keeps its page.
xdotool mousemove --sync $((wx + 132)) $((wy + 255)) click 1
sleep 0.5
[ ! -s "$work/opened.txt" ] || fail "the placeholder link opened $(cat "$work/opened.txt")"
xdotool mousemove --sync $((wx + 300)) $((wy + 255)) click 1
sleep 0.5
[ "$(cat "$work/opened.txt" 2>/dev/null)" = "https://www.example.com/voqvr/" ] \
  || fail "the outside link was not handed to the opener: '$(cat "$work/opened.txt" 2>/dev/null)'"
xdotool mousemove --sync $((wx + 600)) $((wy + 600))

# 1. "登录" with a blank account: a hint, nothing sent.
click_at $LOGIN
sleep 0.5
shot "$out/login-empty.png" $((wx + 825)) $((wy + 245)) 300 360
if grep -q '"target":"/login"' "$record" 2>/dev/null; then fail "a blank form was sent"; fi

# 2. Account "  DEMO " and the demo password, Enter: the busy panel while the
#    stand-in is slow, then the main window (see below).
click_at $ACCOUNT
xdotool windowfocus --sync "$win" || true
xdotool type --delay 40 '  DEMO '
click_at $PASSWORD
xdotool type --delay 40 'demo123'
xdotool key Return
sleep 1
shot "$out/login-busy.png" $((wx + 825)) $((wy + 245)) 300 360
main="$(xdotool search --sync --onlyvisible --name '^Nimbrel$' | head -1)"
[ -n "$main" ] || fail "the main window did not show"
sleep 1
if xdotool search --onlyvisible --name '^登录$' > /dev/null 2>&1; then fail "the login window stayed"; fi
stored="$(sqlite3 "$HOME/VOQVR_Data/u" "select value from kv_user_setting where key='s_lasteml'")"
[ "$stored" = "demo" ] || fail "remembered account is '$stored'"

# The main window: the title bar with the scene library selected, then the
# material centre tab; its close button only hides it, a click on the tray
# icon brings it back, and the tray menu's Quit ends the program with code 0.
eval "$(xdotool getwindowgeometry --shell "$main")"
mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
[ "$WIDTH $HEIGHT" = "$(xs_main_box | cut -d' ' -f3-)" ] || fail "the main window is ${WIDTH}x${HEIGHT}"
# The session opens on the scene library: time for its first page of cards
# and their pictures.
sleep 3
shot "$out/main.png" $(xs_main_box) 565
xs_check_layout "the main window"
xdotool mousemove --sync $((mx + 479)) $((my + 36)) click 1
sleep 0.5
shot "$out/main-material.png" $(xs_main_box) 565
xs_check_layout "the material centre"
xdotool mousemove --sync $((mx + 1104)) $((my + 21)) click 1
sleep 0.5
if xdotool search --onlyvisible --name '^Nimbrel$' > /dev/null 2>&1; then fail "close did not hide the main window"; fi
kill -0 "$app_pid" 2>/dev/null || fail "close ended the program"
tray_click() { xs_tray_click "$@"; }
tray_click 1
xdotool search --sync --onlyvisible --name '^Nimbrel$' > /dev/null || fail "the tray click did not bring the window back"
tray_click 3
xs_check_layout "the tray menu"
xdotool key q
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" = 0 ] || fail "Quit in the tray menu ended the program with $code"

# 3. The next start fills the account only (password not remembered) and
#    shows the cards' pictures from the cache; the close button ends the
#    program with exit code 0.
start_app
sleep 2
xdotool mousemove --sync $((wx + 825 + 285)) $((wy + 5 + 15)) click 1
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" = 0 ] || fail "the close button ended the program with $code"

# The registration and recovery pages have the same origin as the login form.
code_from_log() {  # the last code the stand-in printed for the pattern
  local code=""
  for _ in $(seq 1 30); do
    code="$(grep "$1" "$work/sim.log" | tail -1 | sed 's/.*: //')"
    [ -n "$code" ] && break
    sleep 0.2
  done
  [ -n "$code" ] || fail "the stand-in printed no $1"
  echo "$code"
}
signed_in() {  # the main window opened and the login window went
  xdotool search --sync --onlyvisible --name '^Nimbrel$' > /dev/null || fail "the main window did not show"
  sleep 1
  if xdotool search --onlyvisible --name '^登录$' > /dev/null 2>&1; then fail "the login window stayed"; fi
  kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
MOBILE=13912345678
NEWPASS='a&b%cd12'

# 4. "立即注册": "注册" with nothing filled asks for the role only; a role, the
#    captcha (its code read from the stand-in's output), the SMS code, a
#    password holding "&" and "%", the agreement; back on the login form with
#    the number filled in, and the new account signs in.
start_app
click_at 136 317
click_at 150 389
shot "$out/register-empty.png" $((wx + 825)) $((wy + 245)) 300 200 240
click_at 160 91
click_at 130 157
click_at 208 191
sleep 1
pic="$(code_from_log 'picture code')"
click_at 150 141; xdotool type --delay 30 "$MOBILE"
click_at 98 191; xdotool type --delay 30 "$pic"
click_at 208 241
sms="$(code_from_log "SMS code (register) for $MOBILE")"
click_at 98 241; xdotool type --delay 30 "$sms"
click_at 150 291; xdotool type --delay 30 "$NEWPASS"
click_at 47 340
sleep 1.2
shot "$out/register.png" $((wx + 825)) $((wy + 245)) 300 455 240
xs_check_layout "the registration page"
click_at 150 389
sleep 0.5
click_at $PASSWORD
xdotool type --delay 30 "$NEWPASS"
xdotool key Return
signed_in

# 5. "忘记密码": the SMS code and a new password twice; back on the login form
#    with the number filled in, and the new password signs in.
NEWPASS2='n3w.pass9'
start_app
click_at 235 219
click_at 150 91
xdotool key ctrl+a BackSpace
xdotool type --delay 30 "$MOBILE"
click_at 208 151
sms="$(code_from_log "SMS code (forget) for $MOBILE")"
click_at 98 151; xdotool type --delay 30 "$sms"
click_at 150 211; xdotool type --delay 30 "$NEWPASS2"
click_at 150 271; xdotool type --delay 30 "${NEWPASS2}x"
click_at 150 351
sleep 0.5
shot "$out/findpsw.png" $((wx + 825)) $((wy + 245)) 300 510 240
xs_check_layout "the password recovery page"
click_at 150 271; xdotool key End BackSpace
click_at 150 351
sleep 3  # the login host is the slowed one
click_at $PASSWORD
xdotool type --delay 30 "$NEWPASS2"
xdotool key Return
signed_in

# 6. The account page. "nomobile" has no mobile number: after the sign-in the
#    bind-only form asks for one (10 digits are refused before any request,
#    then the SMS code from the stand-in's output binds it). The title bar's
#    avatar opens the account page (the balance is asked for); the nick form
#    refuses a mobile-number look-alike and changes the nick; the avatar
#    chooser takes a picture through the file dialog. Without the avatar
#    folder (as on a machine where no avatar was fetched yet: the demo
#    account's sign-in above made it, so it is taken away first) nothing is
#    uploaded; with it, the framed avatar goes to the stand-in.
#    "退出登录" brings the login window back. The account page stands right
#    of the user centre's side menu: the nick's "修改" at (593, 150), the
#    avatar at (314, 150), "充值" at (605, 372), "退出登录" at (468, 510).
start_app
click_at $ACCOUNT
xdotool windowfocus --sync "$win" || true
xdotool key ctrl+a BackSpace
xdotool type --delay 30 'nomobile'
click_at $PASSWORD
xdotool type --delay 30 'nomobile123'
xdotool key Return
main="$(xdotool search --sync --onlyvisible --name '^Nimbrel$' | head -1)"
[ -n "$main" ] || fail "the main window did not show for nomobile"
eval "$(xdotool getwindowgeometry --shell "$main")"
mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
main_at() {  # x y inside the main window
  xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1
  sleep "${3:-0.4}"
}
sleep 1.5
main_at 589 360; xdotool type --delay 30 1391111000
main_at 635 396 0.5
shot "$out/account-bind.png" $(xs_main_box) 565
xs_check_layout "the bind-only form"
main_at 589 360; xdotool key End; xdotool type 0
main_at 635 396 0.5
sms="$(code_from_log "SMS code (bind) for 13911110000")"
main_at 551 396; xdotool type --delay 30 "$sms"
main_at 565 461 2.5
main_at 838 36 1.5
shot "$out/account.png" $(xs_main_box) 565
xs_check_layout "the account page"
main_at 593 150 0.8
main_at 587 352; xdotool key ctrl+a; xdotool type --delay 30 13912345678
main_at 630 421 0.5
shot "$out/account-nick.png" $(xs_main_box) 565
xs_check_layout "the nick form"
main_at 587 352; xdotool key ctrl+a; xdotool type --delay 30 'nomobile-2'
main_at 630 421 1
pick_avatar() {
  main_at 314 150 1
  main_at 265 127 1.5
  xdotool type --delay 20 "$root/docs/screenshots/main.png"
  xdotool key Return
  sleep 1
}
rm -rf "$HOME/VOQVR_Data/HeadImage"
pick_avatar
main_at 646 639 1
mkdir -p "$HOME/VOQVR_Data/HeadImage"
pick_avatar
shot "$out/account-avatar.png" $(xs_main_box) 565
main_at 646 639 2.5
ls "$HOME"/VOQVR_Data/HeadImage/ | grep -Eq '^[0-9]{14}\.jpg$' || fail "no avatar kept in HeadImage/"
# 6b. "充值" opens the top-up form: the payment site's login page inside it
#     gets the session's account and password from the form's scripts, and
#     the site's "/pay" page shows, signed in. Its close button leaves it.
#     (The requests are checked below, once the stand-in has written them.)
main_at 605 372 6
shot "$out/topup.png" $(xs_main_box) 565
main_at 1085 30 1
main_at 468 510 1.5
xdotool search --sync --onlyvisible --name '^登录$' > /dev/null || fail "log out did not bring the login window back"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""

kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
grep -Eq '"body":"username=demo&password=demo123&from=10&token=[0-9a-f]{32}"' "$record" \
  || fail "the stand-in did not get the login as expected"
grep -Eq '"body":"mobile='"$MOBILE"'&pwd1=a%26b%25cd12&pwd2=a%26b%25cd12&code=[0-9]+&identity=2"' "$record" \
  || fail "the stand-in did not get the registration as expected"
lists="$(grep -c '"target":"/room/api/room/sceneList"' "$record" || true)"
pictures="$(grep -c '"target":"/static/files/scenes/' "$record" || true)"
distinct="$(grep -o '"target":"/static/files/scenes/[^"]*"' "$record" | sort -u | wc -l)"
[ "$lists" -ge 3 ] || fail "the scene lists were asked for $lists times (login panel twice, scene library)"
# The login panel's four and the scene library's first page, each fetched
# once: later starts and pages take them from the cache.
[ "$distinct" -ge 9 ] || fail "$distinct card pictures fetched; the login panel and the library show 9"
[ "$pictures" = "$distinct" ] || fail "$pictures card picture requests for $distinct pictures"
# The account page's road (the stand-in writes its record when it ends).
grep -q '"body":"mobile=1391111000&' "$record" && fail "10 digits asked for a code"
grep -q '"body":"account=13911110000&code=[0-9]*&userId=' "$record" || fail "the binding was not sent"
grep -q '"target":"/legacy/pay/acountAmount"' "$record" || fail "the account page did not ask for the balance"
grep -q '"body":"name=13912345678&[^"]*","method":"POST","target":"/legacy/user/setUserName"' "$record" \
  && fail "a mobile-number nick was sent"
grep -q '"body":"name=nomobile-2&userId=' "$record" || fail "the new nick was not sent"
grep -Eq '"body":"username=nomobile&password=nomobile123&redirectURL=[^"]*","method":"POST","target":"/paylogin/login"' "$record" \
  || fail "the top-up form did not sign in on the payment site"
grep -q '"method":"GET","target":"/paysite/pay"' "$record" || fail "the top-up form did not reach the payment page"
uploads="$(grep -c '"target":"/legacy/user/setUserInfo"' "$record" || true)"
[ "$uploads" = 1 ] || fail "$uploads avatar uploads; only the one with the avatar folder should go"
# 7. Kick-out: a stand-in whose every kick-out check reports one. The check at
#    login ends the session and shows the popup over the main window; "关闭"
#    ends the program with code 0, "重新登录" brings the login window back.
"$build/tools/platform-sim/platform-sim" --port "$port" --kick-out on > "$work/sim-kick.log" 2>&1 &
sim_pid=$!
xs_wait_sim
kicked_in() {  # signs the demo user in and waits for the popup; sets kx, ky (the popup's corner)
  start_app
  click_at $ACCOUNT
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 'demo'
  click_at $PASSWORD
  xdotool type --delay 30 'demo123'
  xdotool key Return
  main="$(xdotool search --sync --onlyvisible --name '^Nimbrel$' | head -1)"
  [ -n "$main" ] || fail "the main window did not show"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
  # The overlay centres the 400 x 168 popup over the window's content.
  kx=$((mx + (1130 - 400) / 2)); ky=$((my + (760 - 168) / 2))
  sleep 3
}
kicked_in
shot "$out/kicked.png" $(xs_main_box) 565
xs_check_layout "the kick-out popup"
xdotool mousemove --sync $((kx + 257)) $((ky + 135)) click 1
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" = 0 ] || fail "关闭 in the kick-out popup ended the program with $code"
kicked_in
xdotool mousemove --sync $((kx + 140)) $((ky + 135)) click 1
xdotool search --sync --onlyvisible --name '^登录$' > /dev/null || fail "重新登录 did not bring the login window back"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
# 8. The news window ("Quorvan资讯", channel 1 of the web host): nothing in
#    the running program opens it yet, so its test shows it on this display
#    against a stand-in of its own and saves it from the screen.
VOQ_SHOTS_DIR="$work/news" QT_QPA_PLATFORM=xcb "$build/tests/test_shell" \
  --gtest_filter='PushToastTest.BothWindowsShowTheirContent' > "$work/news.log" 2>&1 \
  || fail "the news window's test failed: $(tail -5 "$work/news.log")"
cp "$work/news/news_window.png" "$out/news.png" || fail "no picture of the news window"
xs_wrote "$out/news.png"

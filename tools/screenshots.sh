#!/usr/bin/env bash
# Renews the README's pictures by driving the program from outside the way a
# person would: under Xvfb it starts the stand-in platform (its login host
# slowed down so the busy panel can be seen) and VOQVR in a fresh HOME, then
# clicks and types with xdotool (an X input tool from Debian: it sends real X
# pointer and key events, so the program sees what a user's mouse and keyboard
# would give it) and grabs the screen with voq-screenshot. It also checks the
# main road on the way: the empty-field hint, the request the stand-in got, the
# remembered account in the local store, and that the close button ends the
# program with exit code 0. Exits non-zero when a step fails.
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
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot
  mkdir -p "$out"
  exec env VOQ_SHOTS_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_SHOTS_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
work="$(mktemp -d)"
sim_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
record="$work/requests.jsonl"
"$build/tools/platform-sim/platform-sim" --port "$port" --slow-login 2500 --record "$record" > "$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
printf '[servers]\norigin=http://127.0.0.1:%s\n' "$port" > "$work/servers.ini"
export VOQVR_SERVERS_INI="$work/servers.ini"
export HOME="$work/home"
mkdir -p "$HOME"
# Ports of their own, so a copy of the program running elsewhere on this
# machine is not taken for this one's twin.
export VOQVR_TWINS_PORTS="$((port + 1)),$((port + 2))"
export QT_QPA_PLATFORM=xcb

shot() {  # file x y w h [width]
  "$build/voq-screenshot" "$@" || fail "no screenshot $1"
}

start_app() {
  "$build/VOQVR" > "$work/app.log" 2>&1 &
  app_pid=$!
  win="$(xdotool search --sync --name '^登录$' | head -1)" || fail "no login window"
  # Its top left corner (the window paints its own 5-pixel shadow border).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X; wy=$Y
  sleep 1
}

# The login form's parts, from the window's layout: the right column starts
# 825 pixels in, the form 245 pixels down.
click_at() {  # x y inside the form
  xdotool mousemove --sync $((wx + 825 + $1)) $((wy + 245 + $2)) click 1
  sleep 0.3
}
ACCOUNT="150 110"; PASSWORD="150 173"; LOGIN="150 268"

start_app
shot "$out/login.png" "$wx" "$wy" 1130 760 565

# 1. "登录" with a blank account: a hint, nothing sent.
click_at $LOGIN
sleep 0.5
shot "$out/login-empty.png" $((wx + 825)) $((wy + 245)) 300 360
if grep -q '"target":"/login"' "$record" 2>/dev/null; then fail "a blank form was sent"; fi

# 2. Account "  DEMO " and the demo password, Enter: the busy panel while the
#    stand-in is slow, then the main window.
click_at $ACCOUNT
xdotool windowfocus --sync "$win" || true
xdotool type --delay 40 '  DEMO '
click_at $PASSWORD
xdotool type --delay 40 'demo123'
xdotool key Return
sleep 1
shot "$out/login-busy.png" $((wx + 825)) $((wy + 245)) 300 360
xdotool search --sync --onlyvisible --name '^Nimbrel$' > /dev/null || fail "the main window did not show"
sleep 1
if xdotool search --onlyvisible --name '^登录$' > /dev/null 2>&1; then fail "the login window stayed"; fi
stored="$(sqlite3 "$HOME/VOQVR_Data/u" "select value from kv_user_setting where key='s_lasteml'")"
[ "$stored" = "demo" ] || fail "remembered account is '$stored'"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=""

# 3. The next start fills the account only (password not remembered); the
#    close button ends the program with exit code 0.
start_app
xdotool mousemove --sync $((wx + 825 + 285)) $((wy + 5 + 15)) click 1
code=0
wait "$app_pid" || code=$?
app_pid=""
[ "$code" = 0 ] || fail "the close button ended the program with $code"

kill "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
sim_pid=""
grep -Eq '"body":"username=demo&password=demo123&from=10&token=[0-9a-f]{32}"' "$record" \
  || fail "the stand-in did not get the login as expected"
echo "screenshots: renewed $(ls "$out" | tr '\n' ' ')in $out"

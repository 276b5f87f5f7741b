#!/usr/bin/env bash
# Walks the standard plans page and the plan share form from outside the way
# a person would, under Xvfb against the stand-in platform (set-up as
# tools/usercenter-road.sh: a private copy of VOQVR in a fresh HOME, xdotool
# for real X input, voq-screenshot for pictures):
#   sign in as demo/demo123 -> a second start "/external frandle 1#0" opens
#   the user centre's plans entry, which shows the standard plans page (no
#   project named) on "未上架" -> "已上架" lists standard scene 21 -> its tick
#   box turns on "下架" and "分享" -> "分享" opens the share form, a blank name
#   is refused and sends nothing, "  single " is shared as "single" ->
#   "下架" asks, is confirmed and takes scene 21 off sale; the list is empty.
# Does not start the stand-in player.
# Exits non-zero at the first step that fails. Pictures stay in $VOQ_ROAD_DIR
# (default: a new temp folder, printed); with VOQ_ROAD_SHOTS=1 the page is
# also saved to docs/screenshots/.
#
#   bash tools/plan-pages-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"

if [ -z "${VOQ_ROAD_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target VOQVR platform-sim voq-screenshot
  out="${VOQ_ROAD_DIR:-$(mktemp -d /tmp/plan-pages-road.XXXXXX)}"
  mkdir -p "$out"
  echo "plan-pages-road: pictures in $out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
fi

# ----- inside the X server -----
out="$VOQ_ROAD_DIR"
work="$(mktemp -d)"
app="$build/VOQVR-plan-pages-road-$$"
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
  echo "plan-pages-road: FAILED: $*" >&2
  cp "$work/app.log" "$record.live" "$out/" 2>/dev/null || true
  "$build/voq-screenshot" "$out/failed.png" 0 0 1366 768 >/dev/null 2>&1 || true
  echo "plan-pages-road: pictures and logs in $out; the program's log ends:" >&2
  tail -n 30 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "plan-pages-road: $*"; }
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

# ----- 2. the plans entry shows the standard plans page -----
python3 - "$VOQVR_TWINS_PORTS" <<'PY'
import socket, sys
text = "show cmd from twins call|/external|frandle|1#0".encode("gbk")
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for port in sys.argv[1].split(","):
    s.sendto(text, ("127.0.0.1", int(port)))
PY
sleep 2
shot "$out/01-standard.png" "$mx" "$my" 1130 760
step "the plans entry is open ($out/01-standard.png)"

# Places in the main window (from its top left corner), read off 01-standard.png.
SALE_ON="${SALE_ON:-325 155}"      # "已上架" of the sale filter
CARD="${CARD:-150 320}"            # the first card's picture, its middle
CARD_TICK="${CARD_TICK:-58 253}"  # the first card's tick box
BTN_OFF="${BTN_OFF:-190 205}"      # "下架"
BTN_SHARE="${BTN_SHARE:-243 205}"  # "分享"
if [ "${VOQ_ROAD_CALIBRATE:-}" = 1 ]; then
  click_main $SALE_ON 2; hover_main $CARD; shot "$out/cal.png" "$mx" "$my" 1130 760; exit 0
fi
for v in "$SALE_ON" "$CARD" "$CARD_TICK" "$BTN_OFF" "$BTN_SHARE"; do
  [ "$v" != "0 0" ] || fail "a place on the page is not set"
done
# The share form (400 x 240) sits in the middle of the overlay over the window.
FORM_NAME="${FORM_NAME:-565 385}"  # its name box
FORM_OK="${FORM_OK:-565 455}"      # its "确定"
BOX_OK="${BOX_OK:-627 447}"        # the question box's confirm button

# ----- 3. "已上架" lists standard scene 21 -----
click_main $SALE_ON 2
wait_for 100 "no list of on-sale standard scenes was asked for" grep -q '"target":"/room/api/room/sceneList' "$record.live"
sleep 1
hover_main $CARD
click_main $CARD_TICK
shot "$out/02-on-sale-ticked.png" "$mx" "$my" 1130 760
[ "${VOQ_ROAD_SHOTS:-}" = 1 ] && shot "$root/docs/screenshots/standard-plans.png" "$mx" "$my" 1130 760 565
step "scene 21 ticked ($out/02-on-sale-ticked.png)"

# ----- 4. share: a blank name is refused, "  single " is sent as "single" -----
click_main $BTN_SHARE 1.5
shot "$out/03-share-form.png" "$mx" "$my" 1130 760
click_main $FORM_NAME 0.5
xdotool type --delay 30 '   '
click_main $FORM_OK 1
[ "$(count_of /room/api/roomShare/add)" = 0 ] || fail "a blank name was sent"
step "a blank name was refused"
click_main $FORM_NAME 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 30 '  single '
shot "$out/04-share-typed.png" "$mx" "$my" 1130 760
click_main $FORM_OK 2
wait_for 50 "the share did not reach the stand-in" grep -q '"target":"/room/api/roomShare/add' "$record.live"
received /room/api/roomShare/add | grep -q 'userName=single\(\\u0026\|"\|&\)' || fail "the share did not name single: $(received /room/api/roomShare/add)"
received /room/api/roomShare/add | grep -q 'roomIds=21' || fail "the share did not name scene 21"
shot "$out/05-shared.png" "$mx" "$my" 1130 760
step "scene 21 shared with single ($out/05-shared.png)"

# ----- 5. take it off sale (the card is still ticked) -----
click_main $BTN_OFF 1.5
shot "$out/06-question.png" "$mx" "$my" 1130 760
click_main $BOX_OK 2
wait_for 50 "no soldOut request" grep -q '"target":"/room/api/room/soldOut' "$record.live"
received /room/api/room/soldOut | grep -q 'roomId=21' || fail "soldOut did not name scene 21"
sleep 1
shot "$out/07-off-sale.png" "$mx" "$my" 1130 760
step "scene 21 taken off sale ($out/07-off-sale.png)"
step "done (pictures in $out)"

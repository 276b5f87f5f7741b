#!/usr/bin/env bash
# Drives the older pages and tools from outside the way a person would: under
# Xvfb, against the stand-in platform (requests recorded), each class shown
# by voq-legacy-gallery (signed in as demo) in a fresh HOME and driven with
# real X input (xdotool). The steps live in tools/legacy-road.d/*.sh, sourced
# in sorted order; each drives its classes, checks the printed tray lines and
# the stand-in's record, renews docs/screenshots/legacy-*.png and calls fail
# at the first wrong step.
#
#   bash tools/legacy-road.sh
#
# What a step file has (see the README's section on the older pages):
#   lr_open CLASS [ARGS...]  start the gallery on CLASS; sets gpid, gwin, gx, gy, gw, gh
#   lr_close                 end it
#   lr_click X Y [BUTTON]    the real pointer to (gx+X, gy+Y), then a click
#   lr_hover X Y             the real pointer to (gx+X, gy+Y), no click
#   lr_key KEYS... / lr_type TEXT   keys and text into the gallery's window
#   lr_shot NAME             the window as docs/screenshots/legacy-NAME.png (at most 480 px wide)
#   lr_output_has TEXT       the gallery printed TEXT (its GBK lines "title|message")
#   lr_wait_output TEXT [TENTHS]  ... waits up to TENTHS tenths of a second (100) for it
#   lr_answer_box TITLE      the box titled TITLE answered with Return (fails when none
#                            shows or it stays open)
#   lr_pick X Y TITLE PATH   a click at (gx+X, gy+Y), then PATH typed into the file
#                            dialog titled TITLE, which must open and close
#   lr_check_layout CLASS [ARGS...]  the gallery shows CLASS on its own and looks at
#                            it once loaded: any overlap of sibling widgets, widget out
#                            of its parent or cut text fails the road (the findings printed)
#   lr_expect_request METHOD TARGET   the stand-in must have received this request
#                            (its record is written when it ends: checked after the last step)
#   lr_expect_count N METHOD TARGET   ... exactly N times (0: never)
#   lr_ue4_datagrams         the datagrams the local UE4 project's listener got,
#                            one a line (the stand-in player on [ports] ue4_project;
#                            the project's Content folder is $ue4_content)
#   fail MSG                 "legacy-road: FAILED: MSG", exit 1
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
shots="${VOQ_LEGACY_SHOTS_DIR:-$root/docs/screenshots}"

if [ -z "${VOQ_LEGACY_INSIDE_X:-}" ]; then
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target voq-legacy-gallery platform-sim player-sim voq-screenshot
  mkdir -p "$shots"
  # 1024 rows: the item detail popup of the older pages is 900 px high.
  exec env VOQ_LEGACY_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_LEGACY_SHOTS_DIR="$shots" \
    xvfb-run -a -s "-screen 0 1366x1024x24" bash "$0" "$@"
fi

# ----- inside the X server -----
work="$(mktemp -d)"
# A private copy under another name: nothing else on the machine counts it.
gallery="$build/tools/legacy-gallery/voq-legacy-gallery-road-$$"
cp "$build/tools/legacy-gallery/voq-legacy-gallery" "$gallery"
sim_pid="" gpid="" tray_pid="" ue4_pid=""
cleanup() {
  ! declare -F xs_pictures_written > /dev/null || xs_pictures_written legacy-road
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
  [ -n "$ue4_pid" ] && kill "$ue4_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$gallery"
}
trap cleanup EXIT
fail() {
  echo "legacy-road: FAILED: $*" >&2
  if [ -f "$work/gallery.err" ]; then
    echo "legacy-road: the gallery's log ends:" >&2
    tail -n 30 "$work/gallery.err" >&2 || true
  fi
  exit 1
}
step() { echo "legacy-road: $*"; }

lr_open() {
  local class="$1"
  shift
  [ -n "$gpid" ] && lr_close
  : > "$work/gallery.out"
  "$gallery" "$class" "$@" > "$work/gallery.out" 2> "$work/gallery.err" &
  gpid=$!
  gwin=""
  for _ in $(seq 1 300); do
    gwin="$(xdotool search --name "^${class}\$" 2>/dev/null | head -1)" && [ -n "$gwin" ] && break
    kill -0 "$gpid" 2>/dev/null || fail "the gallery ended before showing $class"
    sleep 0.1
  done
  [ -n "$gwin" ] || fail "no window $class"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$gwin")"
  gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT
  sleep 1
}

lr_close() {
  [ -n "$gpid" ] || return 0
  kill "$gpid" 2>/dev/null || true
  wait "$gpid" 2>/dev/null || true
  gpid=""
}

lr_click() {
  xdotool mousemove --sync $((gx + $1)) $((gy + $2)) click "${3:-1}"
  sleep 0.3
}

lr_hover() {
  xdotool mousemove --sync $((gx + $1)) $((gy + $2))
  sleep 0.5
}

lr_key() {
  xdotool key --window "$gwin" "$@"
  sleep 0.2
}

lr_type() {
  xdotool type --window "$gwin" -- "$1"
  sleep 0.2
}

lr_shot() {
  local width=$((gw < 480 ? gw : 480))
  "$build/voq-screenshot" "$shots/legacy-$1.png" "$gx" "$gy" "$gw" "$gh" "$width" || fail "no screenshot $1"
  xs_wrote "$shots/legacy-$1.png"
}

lr_output_has() {
  iconv -f GBK -t UTF-8 "$work/gallery.out" 2>/dev/null | grep -qF -- "$1"
}

lr_wait_output() {
  for _ in $(seq 1 "${2:-100}"); do lr_output_has "$1" && return 0; sleep 0.1; done
  return 1
}

# Prints the first visible window titled exactly $1 once there is one, 5 s at most.
lr_titled_window() {
  local w=""
  for _ in $(seq 1 50); do
    w="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" && [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

lr_answer_box() {
  local box
  box="$(lr_titled_window "$1")"
  [ -n "$box" ] || fail "no box titled $1"
  xdotool windowfocus --sync "$box"
  xdotool key --clearmodifiers Return
  sleep 0.4
  xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 && fail "the box $1 stayed open"
  return 0
}

lr_pick() {
  lr_click "$1" "$2"
  local dialog
  dialog="$(lr_titled_window "$3")"
  [ -n "$dialog" ] || fail "the click at $1,$2 opened no dialog titled $3"
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool type --delay 20 -- "$4"
  xdotool key --clearmodifiers Return
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^$3\$" > /dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name "^$3\$" > /dev/null 2>&1 && fail "the dialog $3 for $4 stayed open"
  sleep 0.3
}

lr_check_layout() {
  local class="$1"
  shift
  local out="$work/layout-$class.out"
  local rc=0
  "$gallery" --check-layout "$class" "$@" > "$out" 2> "$work/layout-$class.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    grep '^layout: ' "$out" >&2 || true
    fail "$class: the layout check found what is above (exit $rc)"
  fi
}

lr_expect_request() {
  printf '%s %s\n' "$1" "$2" >> "$work/expected-requests"
}

lr_expect_count() {
  printf '%s %s %s\n' "$1" "$2" "$3" >> "$work/counted-requests"
}

lr_ue4_datagrams() {
  python3 - "$work/ue4-datagrams.log" <<'PY'
import sys
try:
    data = open(sys.argv[1], "rb").read()
except OSError:
    data = b""
# Records "datagram <n>\n", n bytes, "\n" (tools/player-sim/PlayerSimFiles.h).
while data.startswith(b"datagram "):
    head, _, rest = data.partition(b"\n")
    n = int(head.split()[1])
    if len(rest) < n + 1:
        break
    print(rest[:n].decode("gbk", "replace"))
    data = rest[n + 1:]
PY
}

# The stand-in writes its record ($record, one JSON object a line) when it
# ends; every expected request must be in it.
check_record() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
  [ -f "$work/expected-requests" ] || [ -f "$work/counted-requests" ] || return 0
  [ -f "$record" ] || fail "the stand-in wrote no record"
  touch "$work/expected-requests" "$work/counted-requests"
  python3 - "$record" "$work/expected-requests" "$work/counted-requests" <<'PY' ||
import collections, json, sys
seen = collections.Counter()
# Upload bodies in the record hold the bytes of archives and pictures.
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.strip()
    if line:
        r = json.loads(line)
        seen[(r.get("method"), r.get("target"))] += 1
missing = [l.strip() for l in open(sys.argv[2]) if l.strip() and tuple(l.strip().split(" ", 1)) not in seen]
for m in missing:
    print("legacy-road: not received:", m, file=sys.stderr)
wrong = []
for l in open(sys.argv[3]):
    if l.strip():
        n, method, target = l.strip().split(" ", 2)
        if seen[(method, target)] != int(n):
            wrong.append("%s %s: %d times, not %s" % (method, target, seen[(method, target)], n))
for w in wrong:
    print("legacy-road: received", w, file=sys.stderr)
sys.exit(1 if missing or wrong else 0)
PY
    fail "the stand-in's record differs from what the steps expect (above)"
}

# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
# Faults the steps rely on: album 3 and model 8003 cannot be deleted.
xs_start_sim --http-500 /rest//album/api/3 --http-500 /rest//model/api/8003
# The user's local UE4 project: its listener (the stand-in player) on a port
# of its own, named to the client as [ports] ue4_project.
ue4_port="$(xs_free_port)"
xs_prepare_env "[ports]" "ue4_project=$ue4_port"
printf 'log=%s\n' "$work/ue4-datagrams.log" > "$work/ue4-switches"
VOQ_PLAYER_SIM_SWITCHES="$work/ue4-switches" "$build/tools/player-sim/player-sim" --ue4-project "$ue4_port" \
  > "$work/ue4-project.log" 2>&1 &
ue4_pid=$!
# Its settings file below the Documents folder names the project's binaries.
ue4_content="$work/ue4-project/Content"
mkdir -p "$ue4_content" "$HOME/Documents/VOQ"
printf 'cont_path=%s\n' "$work/ue4-project/Binaries/Win32/" > "$HOME/Documents/VOQ/VOQ_vr.ini"

# A tray host (Debian's trayer) along the top edge, as in tools/screenshots.sh.
trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
tray_pid=$!
sleep 0.5

# VOQ_LEGACY_STEPS narrows the walk to the step files whose names match it
# (a glob, e.g. "60-*"), as tools/carried-road.sh does.
for steps in "$root"/tools/legacy-road.d/${VOQ_LEGACY_STEPS:-*}.sh; do
  [ -e "$steps" ] || continue
  step "${steps##*/}"
  # shellcheck disable=SC1090
  . "$steps"
  lr_close
done
check_record
step "passed"

# Shared by the scripts that drive VOQVR from outside under Xvfb
# (tools/screenshots.sh, tools/page-soak.sh and the roads, tools/*-road.sh);
# sourced, not run. The caller sets root and build first. A road starts with
# xs_road, which gives it its scratch folder (work), its messages (step,
# fail, shot) and its clean-up; the other scripts set work, app (the program
# copy to start) and a fail function themselves before using these.

xs_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# Called first by a script that drives the program from outside: outside an
# X server it installs what is missing, builds the given targets, picks the
# folder for pictures and logs ($VOQ_ROAD_DIR, else a new one named after the
# script) and runs the script again under xvfb-run with the same arguments;
# inside, it sets out to that folder and returns. The caller sets root and
# build first.
xs_enter_x() {  # name "target ..." script-argument...
  local name="$1" targets="$2"
  shift 2
  if [ -n "${VOQ_ROAD_INSIDE_X:-}" ]; then
    out="$VOQ_ROAD_DIR"
    return 0
  fi
  bash "$root/tools/setup.sh"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  # shellcheck disable=SC2086 # a list of targets
  cmake --build "$build" -j "${VOQ_JOBS:-$(nproc)}" --target $targets
  out="${VOQ_ROAD_DIR:-$(mktemp -d "/tmp/$name.XXXXXX")}"
  mkdir -p "$out"
  echo "$name: pictures in $out"
  exec env VOQ_ROAD_INSIDE_X=1 VOQ_BUILD_DIR="$build" VOQ_ROAD_DIR="$out" \
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
}

# Starts the stand-in platform on a free port with its requests recorded in
# $record and the given switches; sets port, record and sim_pid.
xs_start_sim() {
  port="$(xs_free_port)"
  record="$work/requests.jsonl"
  "$build/tools/platform-sim/platform-sim" --port "$port" --record "$record" "$@" > "$work/sim.log" 2>&1 &
  sim_pid=$!
  xs_own sim_pid
  xs_wait_sim
}

# Waits until the stand-in on $port answers.
xs_wait_sim() {
  for _ in $(seq 1 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
}

# The web engine's renderer sandbox refuses to start as root (CI and this
# machine run so): these runs switch it off through the engine's own
# variable. The program never does.
xs_web_engine_env() {
  if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

# Points the program at the stand-in (servers.ini: the origin, then any lines
# given), gives it a fresh HOME and ports of its own (so a copy running
# elsewhere on this machine is not taken for its twin), the X display, and an
# opener that records instead of opening (see tools/record-open.sh).
xs_prepare_env() {
  { printf '[servers]\norigin=http://127.0.0.1:%s\n' "$port"; printf '%s\n' "$@"; } > "$work/servers.ini"
  export VOQVR_SERVERS_INI="$work/servers.ini"
  export HOME="$work/home"
  mkdir -p "$HOME"
  export VOQVR_TWINS_PORTS="$((port + 1)),$((port + 2))"
  export QT_QPA_PLATFORM=xcb
  xs_web_engine_env
  mkdir -p "$work/opener"
  ln -sf "$root/tools/record-open.sh" "$work/opener/xdg-open"
  export PATH="$work/opener:$PATH" BROWSER="$work/opener/xdg-open" VOQ_OPENED_FILE="$work/opened.txt"
}

# Prints the first window whose name matches the pattern once there is one,
# looking every 0.1 s up to the given number of times (more xdotool search
# options may follow); fails when the program ($app_pid) ends meanwhile.
xs_wait_window() {  # pattern tries [option...]
  local pattern="$1" tries="$2" found=""
  shift 2
  for _ in $(seq 1 "$tries"); do
    found="$(xdotool search "$@" --name "$pattern" 2>/dev/null | head -1)" && [ -n "$found" ] && break
    # The program keeps a single copy per machine: a second one ends at once.
    [ -z "${app_pid:-}" ] || kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while its window $pattern was awaited"
    sleep 0.1
  done
  echo "$found"
}

# The environment that preloads the layout probe (tools/layout-probe, built as
# libvoq-layout-probe.so) into a program, so xs_check_layout can ask the
# layout check to look at its shown windows: sets probe_env to the
# assignments for env (none when the probe is not built).
# The GUI thread's watch (xs_gui_watch) joins the preloads when the road
# runs with it.
xs_probe_env() {
  local probe="$build/libvoq-layout-probe.so" preload="${LD_PRELOAD:-}"
  probe_env=()
  if [ -n "${xs_watch_lib:-}" ]; then
    preload="${preload:+$preload }$xs_watch_lib"
    probe_env=("VOQ_GUI_WATCH_LOG=$xs_watch_dir")
  fi
  if [ -f "$probe" ]; then
    mkdir -p "$work/layout"
    preload="${preload:+$preload }$probe"
    probe_env+=("VOQ_LAYOUT_PROBE=$work/layout")
  fi
  [ -z "$preload" ] || probe_env+=("LD_PRELOAD=$preload")
}

# ----- the GUI thread's watch -----
# The roads that walk the program's pages from sign-in to the end (main,
# download, plan-pages, session, usercenter) run every start of the program
# with the watch of its GUI thread preloaded (tools/gui-watch/, built as
# libvoq-gui-watch.so): from the first paint on, each file-system or /proc
# call that thread makes is logged with its stack. At the road's end
# xs_gui_watch_judge names the stacks and fails the road on any call that is
# not on the list of Qt's own first loads (tools/gui-watch/allowed.ini), the
# calls printed with their stacks and kept in $out/gui-watch.txt.
# VOQ_GUI_WATCH=0 runs the road without it.
xs_gui_watch() {
  xs_watch_lib="" xs_watch_dir=""
  [ "${VOQ_GUI_WATCH:-1}" != 0 ] || return 0
  xs_watch_lib="$build/libvoq-gui-watch.so"
  [ -f "$xs_watch_lib" ] || fail "no $xs_watch_lib (build voq-gui-watch)"
  xs_watch_dir="$work/gui-watch"
  mkdir -p "$xs_watch_dir"
}

# The watch's verdict over every start of the program so far (its processes
# ended first): non-zero when a call is not on the list or the watch could not
# watch. The logs stay in $out/gui-watch/ when it fails.
xs_gui_watch_judge() {
  [ -n "${xs_watch_dir:-}" ] || return 0
  if python3 "$root/tools/gui-watch/judge.py" "$xs_watch_dir" --report "$out/gui-watch.txt" \
    | sed "s/^/$road: /"; [ "${PIPESTATUS[0]}" = 0 ]; then
    return 0
  fi
  mkdir -p "$out/gui-watch"
  cp "$xs_watch_dir"/watch-*.log "$out/gui-watch/" 2>/dev/null || true
  echo "$road: FAILED: the GUI thread made the file calls above after its first paint (logs in $out/gui-watch)" >&2
  return 1
}

# The layout check over the windows the probed program shows now (the page
# loaded): any overlap of sibling widgets, widget out of its parent or cut
# text fails the road, the findings printed; they stay in the scratch folder
# as layout-<page>.out.
xs_check_layout() {  # page
  local dir="$work/layout" name="${1//[^A-Za-z0-9_-]/_}"
  [ -d "$dir" ] || fail "the layout probe is not loaded (build libvoq-layout-probe.so)"
  rm -f "$dir/answer"
  printf '%s\n' "$1" > "$dir/ask.new" && mv "$dir/ask.new" "$dir/ask"
  for _ in $(seq 1 100); do
    [ -f "$dir/answer" ] && break
    sleep 0.1
  done
  [ -f "$dir/answer" ] || fail "the layout probe did not answer for $1"
  cp "$dir/answer" "$work/layout-$name.out"
  if ! grep -qxF "layout: 0 findings $1" "$dir/answer"; then
    grep '^layout: ' "$dir/answer" >&2 || true
    fail "$1: the layout check found what is above"
  fi
}

# The frameless main and login windows are 1130 x 760 with their shadow in a
# 5-pixel border only where a compositing manager blends it; on an X server
# without one (Xvfb) they are their opaque body (1120 x 750; the main window
# 1120 x 751 with its plate's top row). The roads' places count from the
# corner of the shadowed window: after getwindowgeometry, xs_frame_inset
# prints how far the window lies inside that corner, and xs_main_box /
# xs_login_box the window itself (x y width height) for a shot.
xs_frame_inset() { echo $(( (1130 - WIDTH) / 2 )); }
xs_main_box() { echo $((mx + mi)) $((my + mi)) $((1130 - 2 * mi)) $((mi > 0 ? 751 : 760)); }
xs_login_box() { echo $((wx + wi)) $((wy + wi)) $((1130 - 2 * wi)) $((760 - 2 * wi)); }

# Starts the program and waits for its login window; sets app_pid, win and
# the corner wx, wy of the shadowed window (xs_frame_inset).
xs_start_app() {
  xs_probe_env
  env "${probe_env[@]}" "$app" > "$work/app.log" 2>&1 &
  app_pid=$!
  xs_own app_pid
  win="$(xs_wait_window '^登录$' 200)"
  [ -n "$win" ] || fail "no login window"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wi=$(xs_frame_inset); wx=$((X - wi)); wy=$((Y - wi))
  sleep 1
}

# Types the account and the password into the login window (at wx, wy) and
# presses Enter; prints the main window once it shows (empty when it did not
# within the given number of tenths of a second).
xs_sign_in() {  # account password tries
  xdotool mousemove --sync $((wx + 975)) $((wy + 355)) click 1
  sleep 0.3
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  xdotool mousemove --sync $((wx + 975)) $((wy + 418)) click 1
  sleep 0.3
  # A password the window remembered is replaced.
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$2"
  xdotool key Return
  xs_wait_window '^Nimbrel$' "$3" --onlyvisible
}

# Clicks the program's icon in the tray panel (trayer, started by the caller)
# with the given button: the icon is the only one in the panel.
xs_tray_click() {
  local w
  for w in $(xdotool search --class trayer 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$HEIGHT" -ge 20 ] && break
  done
  [ "${HEIGHT:-0}" -ge 20 ] || fail "no tray panel"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
  sleep 0.5
}

# Decodes a small PNG the screenshot tool wrote (8-bit RGB or RGBA) and prints
# its pixels, one "r,g,b" a line, row by row.
xs_png_pixels() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w, h, ctype = 8, b"", 0, 0, 2
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
bpp = 4 if ctype == 6 else 3
raw, stride = zlib.decompress(idat), w * bpp
prev, i = bytearray(stride), 0
for _ in range(h):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for k in range(stride):
        a = line[k - bpp] if k >= bpp else 0
        b, c = prev[k], prev[k - bpp] if k >= bpp else 0
        if f == 1: line[k] = (line[k] + a) & 255
        elif f == 2: line[k] = (line[k] + b) & 255
        elif f == 3: line[k] = (line[k] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(w):
        print("%d,%d,%d" % tuple(line[x * bpp:x * bpp + 3]))
    prev = line
PY
}

# Finds a filled button of one colour in a picture the screenshot tool wrote
# as PPM (a file name ending ".ppm"): a run of that colour between the given
# widths whose column 3 pixels in from its left keeps the colour, downwards,
# for a height between the given ones (the text inside a button breaks its
# rows, not that column). Prints the middle "x y" of the first such button,
# row by row, or nothing when there is none.
xs_ppm_button() {  # ppm "r,g,b" min-width max-width min-height max-height
  python3 - "$@" <<'PY'
import itertools, re, sys
path, colour = sys.argv[1], bytes(int(c) for c in sys.argv[2].split(","))
low, high, short, tall = (int(v) for v in sys.argv[3:7])
data = open(path, "rb").read()
head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
if not head:
    sys.exit("not a PPM picture: " + path)
w, h, start = int(head.group(1)), int(head.group(2)), head.end()
def at(x, y):
    i = start + 3 * (y * w + x)
    return data[i:i + 3]
for y in range(h):
    row = data[start + 3 * w * y:start + 3 * w * (y + 1)]
    x = 0
    for value, run in itertools.groupby(row[i:i + 3] for i in range(0, 3 * w, 3)):
        n = len(list(run))
        probe = x + 3
        if value == colour and low <= n <= high and (y == 0 or at(probe, y - 1) != colour):
            bottom = y
            while bottom + 1 < h and at(probe, bottom + 1) == colour:
                bottom += 1
            if short <= bottom - y + 1 <= tall:
                print(x + n // 2, (y + bottom) // 2)
                sys.exit(0)
        x += n
PY
}

# ----- a road's start and end -----
# The first call of a road, once root and build are set and this file is
# sourced: outside an X server it builds the targets and runs the road again
# under Xvfb (xs_enter_x, which sets out); inside it names the road for its
# messages, makes its scratch folder (work) and sets its clean-up, which on
# success and failure alike ends every process the road started (the
# stand-in, the program, the tray, the players the program started, and what
# the road names with xs_own), then removes work and the program's copy.
xs_road() {  # name "target ..." road-argument...
  road="$1"
  xs_enter_x "$@"
  work="$(mktemp -d)"
  xs_owned="" xs_copies="" xs_watch_lib="" xs_watch_dir=""
  sim_pid="" app_pid="" tray_pid=""
  # The files whose last lines a failure prints: the program's console.
  xs_fail_tails="$work/app.log"
  trap xs_cleanup EXIT
  fail() { xs_road_fail "$@"; }
  step() { echo "$road: $*"; }
  # A picture outside the road's own folders is one of the README's.
  shot() {
    "$build/voq-screenshot" "$@" >/dev/null || fail "no screenshot $1"
    case "$1" in "$out"/* | "$work"/*) ;; *) xs_wrote "$1" ;; esac
  }
}

# The folder of a road's "--pictures DIR" argument as an absolute path (the
# README's pictures are written there), else empty; sets pictures.
xs_pictures_arg() {  # road-argument...
  pictures=""
  if [ "${1:-}" = "--pictures" ]; then
    pictures="$(cd "$2" && pwd)"
  fi
}

# A README picture the script wrote: listed by xs_pictures_written, so the
# script says which pictures it renewed (and only those). The list lives in
# the scratch folder, so steps run in subshells add to it too.
xs_wrote() {  # file...
  local f
  for f in "$@"; do printf '%s\n' "$f" >> "$work/pictures-written.txt"; done
}

# The README pictures written so far, a line a folder (nothing when none).
xs_pictures_written() {  # name
  local list="$work/pictures-written.txt" dir names n
  [ -s "$list" ] || return 0
  sed 's|/[^/]*$||' "$list" | sort -u | while IFS= read -r dir; do
    names="$(awk -v d="$dir" '{ i = match($0, /\/[^\/]*$/); if (substr($0, 1, i - 1) == d) print substr($0, i + 1) }' \
      "$list" | sort -u)"
    n="$(printf '%s\n' "$names" | wc -l)"
    echo "$1: wrote $n picture$([ "$n" = 1 ] || echo s) in $dir: $(printf '%s\n' "$names" | paste -sd ' ')"
  done
}

# Names variables that hold the id of a process the road started; the
# clean-up ends the latest first.
xs_own() {  # variable...
  local v
  for v in "$@"; do
    case " ${xs_owned:-} " in *" $v "*) ;; *) xs_owned="$v ${xs_owned:-}" ;; esac
  done
}

# A private copy of the program under a name of this road's, so a VOQVR running
# elsewhere on this machine and this one are not taken for one another; sets
# app. In the build folder unless another folder is given (one of the road's
# own, when the road puts files beside the program). Removed by the clean-up.
xs_copy_app() {  # [folder]
  app="${1:-$build}/VOQVR-$road-$$"
  cp "$build/VOQVR" "$app"
  xs_copies="$xs_copies $app"
}

# The stand-in players this road's program started: they carry its HOME.
xs_our_players() {
  local p
  for p in $(pgrep 'Nimbrel' 2>/dev/null || true); do
    { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qx "HOME=$work/home" && echo "$p"
  done
  return 0
}

xs_cleanup() {
  local status=$? v p
  xs_pictures_written "$road"
  for v in $xs_owned; do
    p="${!v:-}"
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
  for p in $(xs_our_players); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # A road that walked its steps fails here on the watch's findings (its
  # stacks are named from the program's copy, removed below).
  xs_gui_watch_judge || status=1
  rm -rf "$work"
  # shellcheck disable=SC2086 # a list of files
  [ -z "$xs_copies" ] || rm -f $xs_copies
  exit "$status"
}

# A road's fail: ends the road at its first wrong step: the message, the logs of the
# scratch folder and the stand-in's record (written when it ends, so it is
# ended first) into $out, the screen as failed.png, what the road's
# road_on_fail adds, then the last lines of the files in xs_fail_tails.
xs_road_fail() {
  echo "$road: FAILED: $*" >&2
  local f
  if [ "$BASHPID" = "$$" ] && [ -n "${sim_pid:-}" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
  for f in "$work"/*.log "$work"/*.txt "$work"/*.out "$work"/*.err "$work"/*.jsonl "$work"/*.live; do
    [ -f "$f" ] && cp "$f" "$out/" 2>/dev/null || true
  done
  # The program's own log (GBK) as text.
  for f in "$work"/home/VOQVR_Data/LOG_TEXT/*; do
    [ -f "$f" ] && iconv -f GBK -t UTF-8 -c "$f" > "$out/program-$(basename "$f").txt" 2>/dev/null || true
  done
  "$build/voq-screenshot" "$out/failed.png" 0 0 1366 768 >/dev/null 2>&1 || true
  if declare -F road_on_fail > /dev/null; then road_on_fail || true; fi
  echo "$road: pictures and logs in $out" >&2
  for f in $xs_fail_tails; do
    [ -s "$f" ] || continue
    echo "$road: ${f##*/} ends:" >&2
    tail -n 30 "$f" >&2 2>/dev/null || true
  done
  exit 1
}

# Points the program at the stand-in (xs_prepare_env) with ports of its own
# for the scene player and the sibling tool, and makes the stand-in player
# the scene player it starts, logging every datagram it gets to $players.
xs_prepare_env_with_player() {
  xs_prepare_env "[ports]" "player=$(xs_free_port)" "frandle=$(xs_free_port)" "frandle_player=$(xs_free_port)"
  players="$work/player.log"
  printf 'log=%s\n' "$players" > "$work/player.switches"
  export VOQ_PLAYER_SIM_SWITCHES="$work/player.switches" VOQ_PLAYER_SIM="$build/tools/player-sim/player-sim"
}

# Whether the stand-in player got a load of the scene with the given id from a
# package file of the given name (and, when given, under that scene name; the
# texts come in GBK).
xs_sent_to_player() {  # id package-name [scene-name]
  [ -f "$players" ] && python3 - "$players" "$@" <<'PY'
import json, sys
data, want, pak = open(sys.argv[1], "rb").read(), int(sys.argv[2]), sys.argv[3]
name = sys.argv[4] if len(sys.argv) > 4 else None
pos = 0
while data.startswith(b"datagram ", pos):
    end = data.index(b"\n", pos)
    size = int(data[pos + 9:end])
    text = data[end + 1:end + 1 + size]
    pos = end + 2 + size
    try:
        body = json.loads(text.decode("gbk"))["body"]
    except Exception:
        continue
    body = body.get("attrbuteList", body) if isinstance(body, dict) else {}
    info = body.get("sceneInfo", {}) if isinstance(body, dict) else {}
    if (isinstance(info, dict) and info.get("id") == want and (name is None or info.get("name") == name)
            and str(body.get("localFilePath", "")).endswith("/" + pak)):
        sys.exit(0)
sys.exit(1)
PY
}

# A tray host (Debian's trayer) along the top edge; sets tray_pid.
xs_start_tray() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true > "$work/trayer.log" 2>&1 &
  tray_pid=$!
  xs_own tray_pid
  sleep 0.5
}

# ----- steps the roads share -----
# Signs in in the login window shown (at wx, wy) and waits for the main
# window (30 s at most); sets main and the corner mx, my of the shadowed
# window (xs_frame_inset), mi the window's inset from it.
xs_sign_in_main() {  # account password
  main="$(xs_sign_in "$1" "$2" 300)"
  [ -n "$main" ] || fail "the main window did not show within 30 s of signing in as $1"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
  step "signed in as $1; main window at $mx,$my"
}

# Polls every 0.1 s until the command succeeds; fails with the text when it
# has not after the given number of tenths, or when the program ends.
xs_wait_for() {  # tenths what command...
  local n="$1" what="$2"
  shift 2
  for _ in $(seq 1 "$n"); do
    "$@" && return 0
    [ -z "${app_pid:-}" ] || kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while waiting for: $what"
    sleep 0.1
  done
  fail "$what"
}

# The pointer to a place of the main window (from its top left corner):
# a click and a pause (0.8 s unless given), or a hover.
xs_click_main() { xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1; sleep "${3:-0.8}"; }
xs_hover_main() { xdotool mousemove --sync $((mx + $1)) $((my + $2)); sleep 0.5; }
# The main window as a picture.
xs_main_shot() { shot "$1" $(xs_main_box); }

# The top of the first card of the user centre's scene lists (its left edge
# at 263 from the main window's corner): the cards lie below the filter
# lines, whose space line takes a second row when its names do not fit in
# one (307 or lower). The first 30 rows in a row that are not white in the
# card's column (a filter name's text is shorter, the card's picture 138
# rows).
xs_uc_first_card_top() {
  local column="$work/uc-column.png" y=0 run=0 top=""
  shot "$column" $((mx + 263 + 80)) $((my + 290)) 1 120
  while IFS= read -r pixel; do
    if [ "$pixel" = "255,255,255" ]; then run=0; else run=$((run + 1)); fi
    if [ "$run" = 30 ]; then top=$((290 + y - 29)); break; fi
    y=$((y + 1))
  done < <(xs_png_pixels "$column")
  echo "${top:-307}"
}

# The stand-in's record of requests so far, one compact JSON line each. The
# live record is rewritten every 200 ms while the stand-in runs: it is read
# until two reads a moment apart agree, so a half-written file is not taken.
xs_record_now() {
  local a b
  for _ in $(seq 1 20); do
    a="$(cat "$record.live" 2>/dev/null || true)"
    sleep 0.05
    b="$(cat "$record.live" 2>/dev/null || true)"
    [ -n "$a" ] && [ "$a" = "$b" ] && break
  done
  printf '%s\n' "$b"
}
# The requests the stand-in received to a path (its beginning), how many, and
# whether there are more than n.
xs_received() { xs_record_now | grep -F "\"target\":\"$1" || true; }
xs_count_of() { xs_received "$1" | grep -c . || true; }
xs_count_over() { [ "$(xs_count_of "$1")" -gt "$2" ]; }  # path n

# What a second start of the program with "/external frandle 1#<project>"
# hands the running copy, sent to its ports.
xs_second_start() {  # project
  python3 - "$VOQVR_TWINS_PORTS" "$1" <<'PY'
import socket, sys
text = ("show cmd from twins call|/external|frandle|1#" + sys.argv[2]).encode("gbk")
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for port in sys.argv[1].split(","):
    s.sendto(text, ("127.0.0.1", int(port)))
PY
}

# ----- the overlay's forms and pages (voq-stage-forms) -----
# What it prints goes to $work/stage.out, its errors to $work/stage.err; a
# failure shows the ends of both.
xs_stage_begin() {
  stage_out="$work/stage.out" stage_err="$work/stage.err" fpid=""
  xs_fail_tails="$stage_out $stage_err"
}
# Starts it with the given arguments (signed in, the real overlay) after
# ending the one shown, and waits for its window; sets fpid and the window's
# corner fx, fy and size fwidth, fheight.
xs_stage_open() {  # what tool-argument...
  local what="$1" w="" X Y WIDTH HEIGHT SCREEN WINDOW
  shift
  xs_stage_close
  : > "$stage_out"
  xs_probe_env
  env "${probe_env[@]}" "$build/tools/stage-forms/voq-stage-forms" "$@" > "$stage_out" 2> "$stage_err" &
  fpid=$!
  xs_own fpid
  for _ in $(seq 1 300); do
    w="$(xdotool search --onlyvisible --name '^voq-stage-forms$' 2>/dev/null | head -1)" && [ -n "$w" ] && break
    kill -0 "$fpid" 2>/dev/null || fail "voq-stage-forms ended before showing $what"
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window for $what"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  fx=$X fy=$Y fwidth=$WIDTH fheight=$HEIGHT
}
xs_stage_close() {
  if [ -n "$fpid" ]; then
    kill "$fpid" 2>/dev/null || true
    wait "$fpid" 2>/dev/null || true
    fpid=""
  fi
}
# It printed the line / waits 10 s for it.
xs_stage_printed() { grep -qxF "$1" "$stage_out"; }
xs_stage_wait_printed() {  # line what
  for _ in $(seq 1 100); do
    xs_stage_printed "$1" && return 0
    sleep 0.1
  done
  fail "$2: voq-stage-forms did not print \"$1\""
}
# Keys and text into the window that has the focus.
xs_keys() { xdotool key --delay 80 "$@"; sleep 0.2; }
xs_typein() { xdotool type --delay 60 "$1"; sleep 0.2; }
# Text with characters the keyboard map lacks (Chinese, full-width marks) into
# the window that has the focus, a character at a time: xdotool maps each such
# character to a spare key and back again, and typed at pace the key can reach
# the window after the map is back, the character lost. Slow but sure.
xs_type_each() {  # text
  local text="$1" i
  for ((i = 0; i < ${#text}; i++)); do
    xdotool type --delay 200 -- "${text:i:1}"
    sleep 0.6
  done
}

# Requests to a path the stand-in got so far (a path ending in * is a prefix;
# a query part, when given, must be in the query), and a wait of 10 s for more
# than n of them.
xs_count_requests() {  # method path [query part]
  python3 - "$record.live" "$1" "$2" "${3:-}" <<'PY'
import json, sys
n = 0
try:
    for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
        try:
            r = json.loads(line)
        except Exception:
            continue
        path, _, query = r["target"].partition("?")
        want = sys.argv[3]
        same = path.startswith(want[:-1]) if want.endswith("*") else path == want
        n += r["method"] == sys.argv[2] and same and sys.argv[4] in query
except OSError:
    pass
print(n)
PY
}
xs_wait_request() {  # method path n what [query part]
  for _ in $(seq 1 100); do
    [ "$(xs_count_requests "$1" "$2" "${5:-}")" -gt "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: no $1 $2 ${5:-}"
}

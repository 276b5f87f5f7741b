# Shared by the scripts that drive VOQVR from outside under Xvfb
# (tools/screenshots.sh, tools/main-road.sh); sourced, not run. The caller sets
# root, build, work (a scratch folder), app (the program copy to start) and a
# fail function before using these.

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
    kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended while its window $pattern was awaited"
    sleep 0.1
  done
  echo "$found"
}

# Starts the program and waits for its login window; sets app_pid, win and
# the window's top left corner wx, wy (the window paints its own 5-pixel
# shadow border).
xs_start_app() {
  "$app" > "$work/app.log" 2>&1 &
  app_pid=$!
  win="$(xs_wait_window '^登录$' 200)"
  [ -n "$win" ] || fail "no login window"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X; wy=$Y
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

#!/usr/bin/env bash
# Walks the program's start-up from outside the way a person would, under
# Xvfb against the stand-in platform (xdotool for real X clicks,
# voq-screenshot for pictures), where start-up does not go straight:
#   1. a store file that cannot be used (random bytes; the program's own store
#      with rows, cut short): the question "本地数据文件无法使用 ..." shows before
#      any window; each of its buttons, pressed with the pointer, leads on to
#      the login window. "是" keeps the broken file beside it under another
#      name and starts with a new store (a later start asks nothing); "否"
#      leaves the file byte for byte and the run goes on without local data;
#   2. the program's own store while another program (the sqlite3 shell)
#      holds it locked: the question says another program uses the local
#      data, never that it is broken; "重试" while it is held asks again,
#      "重试" after the other program let go opens the store, "取消" leads on to
#      the login window without local data and the file byte for byte;
#      nothing is put beside it either way;
#   3. three copies started at the same moment: exactly one shows its login
#      window and stays, the others leave with exit code 1.
# Exits non-zero with a message at the first step that fails. Pictures taken
# on the way stay in $VOQ_ROAD_DIR (default: a new temp folder, printed).
#
#   bash tools/startup-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_road startup-road "VOQVR platform-sim voq-screenshot" "$@"

# ----- inside the X server -----
xs_copy_app
xs_start_sim
xs_prepare_env
data="$HOME/VOQVR_Data"

# ----- helpers -----
# Ends the program this road started last and waits for it.
end_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
# An empty HOME with its data folder.
fresh_home() {
  end_app
  rm -rf "$HOME"
  mkdir -p "$data"
  chmod 700 "$data"
}
# Starts the program without waiting for a window; sets app_pid.
start_app() {  # log-name
  "$app" > "$work/$1.log" 2>&1 &
  app_pid=$!
  xs_own app_pid
  xs_fail_tails="$work/$1.log"
}
tables() { sqlite3 "$1" "select count(*) from sqlite_master where type='table'" 2>/dev/null || echo "?"; }
# The middles of the push buttons at the bottom of a picture of a box (PPM),
# left to right, "x y" a line, in the picture's own pixels: a button's frame
# is a long dark line at its top and the same one at its bottom.
box_buttons() {  # ppm
  python3 - "$1" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
w, h, start = int(head.group(1)), int(head.group(2)), head.end()
def dark_runs(y):
    row = data[start + 3 * w * y:start + 3 * w * (y + 1)]
    runs, first = [], None
    for x in range(w + 1):
        dark = x < w and sum(row[3 * x:3 * x + 3]) < 3 * 180
        if dark and first is None:
            first = x
        elif not dark and first is not None:
            if x - first >= 30:
                runs.append((first, x - 1))
            first = None
    return runs
lines = {y: dark_runs(y) for y in range(h // 2, h)}
found = []
for top in sorted(lines):
    for run in lines[top]:
        for bottom in range(top + 15, min(h, top + 45)):
            if run in lines.get(bottom, []):
                if not any(f[0] == run for f in found):
                    found.append((run, top, bottom))
                break
for run, top, bottom in sorted(found):
    print((run[0] + run[1]) // 2, (top + bottom) // 2)
PY
}
# Waits for the question, takes its picture and presses the button with the
# given text ("是" or "重试" the first, "否" or "取消" the second) with the
# pointer.
answer_box() {  # button picture-name
  local box X Y WIDTH HEIGHT SCREEN WINDOW bx by
  box="$(xs_wait_window '^提示$' 300 --onlyvisible)"
  [ -n "$box" ] || fail "no question about the store"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$box")"
  shot "$out/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  shot "$work/box.ppm" "$X" "$Y" "$WIDTH" "$HEIGHT"
  mapfile -t buttons < <(box_buttons "$work/box.ppm")
  [ "${#buttons[@]}" = 2 ] || fail "the question does not show two buttons (${#buttons[@]} found; $out/$2.png)"
  case "$1" in
    是|重试) read -r bx by <<< "${buttons[0]}" ;;
    否|取消) read -r bx by <<< "${buttons[1]}" ;;
  esac
  xdotool mousemove --sync $((X + bx)) $((Y + by))
  sleep 0.3
  xdotool click 1
  # Gone before the next look: a question asked again is a new window.
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^提示$' 2>/dev/null | grep -qx "$box" || break
    sleep 0.1
  done
  step "pressed $1 on the question ($out/$2.png)"
}
# Waits for the login window after the question; the question must be gone.
expect_login() {  # picture-name
  win="$(xs_wait_window '^登录$' 300)"
  [ -n "$win" ] || fail "no login window after the question"
  xdotool search --onlyvisible --name '^提示$' > /dev/null 2>&1 && fail "the question stayed open"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  sleep 1
  shot "$out/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
log_has() { grep -aqF "$1" "$data/LOG_TEXT/test_log.pk" 2>/dev/null; }

# ----- 1. a store of the program's own, with rows, to cut short -----
fresh_home
start_app first
win="$(xs_wait_window '^登录$' 300)"
[ -n "$win" ] || fail "no login window at the first start"
end_app
[ "$(tables "$data/u")" = 22 ] || fail "the first start made no store"
sqlite3 "$data/u" "insert into user_news (id,title,url,uid,is_del)
  with recursive n(i) as (select 1 union all select i + 1 from n where i < 400)
  select i, substr(replace(hex(zeroblob(200)), '0', 'n'), 1, 200), 'u', 1, 0 from n;" \
  || fail "the store could not be filled"
cp "$data/u" "$work/whole.u"
whole="$(stat -c %s "$work/whole.u")"
step "the program's store, $whole bytes"

# ----- 2. each broken store, each answer -----
for kind in random cut-short; do
  for answer in 否 是; do
    fresh_home
    case "$kind" in
      random) head -c 65536 /dev/urandom > "$data/u" ;;
      cut-short) head -c $((whole / 2)) "$work/whole.u" > "$data/u" ;;
    esac
    cp "$data/u" "$work/broken.u"
    name="$kind-$([ "$answer" = 是 ] && echo yes || echo no)"
    start_app "$name"
    answer_box "$answer" "question-$name"
    expect_login "login-$name"
    aside=( "$data"/u.broken-* )
    if [ "$answer" = 是 ]; then
      [ -e "${aside[0]}" ] && [ "${#aside[@]}" = 1 ] || fail "$name: the broken file was not kept aside"
      [[ "${aside[0]##*/}" =~ ^u\.broken-[0-9]{8}-[0-9]{6}$ ]] || fail "$name: kept as ${aside[0]##*/}"
      cmp -s "${aside[0]}" "$work/broken.u" || fail "$name: the file kept aside is not the broken one, whole"
      [ "$(tables "$data/u")" = 22 ] || fail "$name: no new store in its place"
      log_has "moved aside to ${aside[0]}" || fail "$name: the move is not in the log"
      step "$name: kept aside as ${aside[0]##*/}, a new store made, the login window shown"
    else
      [ ! -e "${aside[0]}" ] || fail "$name: something was put beside the file: ${aside[*]}"
      cmp -s "$data/u" "$work/broken.u" || fail "$name: the file was changed"
      log_has "is left as it is; this run goes without local data" || fail "$name: the log does not say so"
      step "$name: the file left byte for byte, the login window shown without local data"
    fi
  done
done

# The store made after the last "是" is used at the next start: no question.
end_app
start_app again
expect_login "login-again"
xdotool search --name '^提示$' > /dev/null 2>&1 && fail "asked again about the new store"
step "a later start asks nothing"

# ----- 3. the store while another program holds it locked -----
# The sqlite3 shell holds the file's exclusive lock until its input ends: a
# writer of its own feeds it (the program must not inherit the pipe's end).
# The store keeps a write-ahead log, whose readers an open write transaction
# does not stop: the shell takes the lock in its exclusive locking mode, which
# it keeps from its first transaction until it closes (writing nothing).
hold_store() {
  rm -f "$work/hold" "$work/let-go"
  mkfifo "$work/hold"
  sqlite3 "$data/u" < "$work/hold" > /dev/null 2>&1 &
  holder=$!
  (
    echo "PRAGMA locking_mode=EXCLUSIVE;"
    echo "SELECT count(*) FROM sqlite_master;"
    echo "BEGIN EXCLUSIVE;"
    echo "COMMIT;"
    while [ ! -e "$work/let-go" ]; do sleep 0.1; done
  ) > "$work/hold" &
  feeder=$!
  xs_own holder feeder
  for _ in $(seq 1 100); do
    sqlite3 "$data/u" "select count(*) from sqlite_master" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the sqlite3 shell did not take the store's lock"
}
let_go() {
  touch "$work/let-go"
  wait "$feeder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  rm -f "$work/hold"
}
in_use_text="本地数据文件正被另一个程序使用"
for way in cancel retry; do
  end_app
  fresh_home
  cp "$work/whole.u" "$data/u"
  hold_store
  start_app "in-use-$way"
  xs_wait_window '^提示$' 300 --onlyvisible > /dev/null
  log_has "cannot be used now (in use by another program: " || fail "in-use-$way: the log does not say the store is in use"
  if [ "$way" = cancel ]; then
    answer_box 重试 "question-in-use-$way"
    answer_box 取消 "question-in-use-$way-again"
    expect_login "login-in-use-$way"
    log_has "is left to the program that uses it; this run goes without local data while it does" \
      || fail "in-use-$way: the log does not say the run goes without local data"
    let_go
    cmp -s "$data/u" "$work/whole.u" || fail "in-use-$way: the store file was changed"
    step "in-use-cancel: asked again after 重试, 取消 led on to the login window without local data"
  else
    let_go
    answer_box 重试 "question-in-use-$way"
    expect_login "login-in-use-$way"
    log_has "is left to the program that uses it" && fail "in-use-$way: the run went on without local data"
    [ "$(tables "$data/u")" = 22 ] || fail "in-use-$way: the store is not whole"
    step "in-use-retry: 重试 after the other program let go opened the store"
  fi
  log_has "is left as it is; this run goes without local data" && fail "in-use-$way: the store was called broken"
  aside=( "$data"/u.broken-* )
  [ ! -e "${aside[0]}" ] || fail "in-use-$way: something was put beside the store: ${aside[*]}"
done

# ----- 4. three copies at the same moment -----
end_app
"$app" > "$work/copy-1.log" 2>&1 &
copy1=$!
"$app" > "$work/copy-2.log" 2>&1 &
copy2=$!
"$app" > "$work/copy-3.log" 2>&1 &
copy3=$!
xs_own copy1 copy2 copy3
xs_fail_tails="$work/copy-1.log $work/copy-2.log $work/copy-3.log"
win="$(xs_wait_window '^登录$' 300)"
[ -n "$win" ] || fail "none of three copies started at the same moment stayed"
alive=()
for _ in $(seq 1 100); do
  alive=()
  for p in "$copy1" "$copy2" "$copy3"; do
    if kill -0 "$p" 2>/dev/null; then alive+=("$p"); fi
  done
  [ "${#alive[@]}" -le 1 ] && break
  sleep 0.1
done
[ "${#alive[@]}" = 1 ] || fail "${#alive[@]} of three copies stayed"
for p in "$copy1" "$copy2" "$copy3"; do
  [ "$p" = "${alive[0]}" ] && continue
  code=0
  wait "$p" || code=$?
  [ "$code" = 1 ] || fail "a copy that left ended with $code, not 1"
done
[ "$(xdotool getwindowpid "$win")" = "${alive[0]}" ] || fail "the login window is not the staying copy's"
[ "$(xdotool search --onlyvisible --name '^登录$' 2>/dev/null | wc -l)" = 1 ] || fail "not one login window"
sleep 1
shot "$out/copies.png"
step "three copies at once: one stayed with its login window, two left with 1"
step "done"

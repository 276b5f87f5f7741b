#!/usr/bin/env bash
# Page-switch soak: switches the main window's pages again and again from
# outside the way a person would, under Xvfb against the stand-in platform
# whose API hosts answer 1.5 s late (--slow-api), so lists are still loading
# when the next page is asked for. Same set-up as tools/main-road.sh (a
# private copy of VOQVR in a fresh HOME, xdotool for real X clicks).
#   sign in as demo/demo123 -> 200 switches between the scene library, the
#   material centre and the user centre's six entries (the title bar's tabs
#   and the side menu), at changing pace, each one checked on the screen (a
#   click the loading mask takes is made again);
# while voq-ping-meter pings the main window every 10 ms (_NET_WM_PING, which
# the program answers on its GUI thread). Fails when an answer comes later
# than 50 ms because of the program (a stall a person feels: its GUI thread's
# own share of the wait, on a processor, waiting for one or blocked in work of
# its own, over the limit; a late answer whose wait was the machine's is
# written as "machine" and does not count) or when the program ends; core dumps
# are on, so an end leaves its core in the run's folder beside the crash
# report the program wrote (if any).
#
#   bash tools/page-soak.sh [switches] [delay ms]
#
# Pictures, the meter's log and the program's logs stay in $VOQ_ROAD_DIR
# (default: a new temp folder, printed). VOQ_SOAK_LIMIT_MS sets another limit;
# VOQ_SOAK_CPUSET names a cgroup v1 cpuset folder made beforehand (its cpus
# and mems written, e.g. /sys/fs/cgroup/cpuset/soak): the program (with the
# processes it starts), this X server and the meter run in it, so the meter's
# figures are not those of other work on the machine; the load average is
# printed at the start and the end either way.
# VOQ_SOAK_GDB=1 runs the program under gdb, which stops it at any signal and
# at its end (exit_group) and writes every thread's stack to gdb.log (slower:
# for finding why it ended, not for the stall figures).
# VOQ_SOAK_SAMPLE=1 preloads the stall sampler into the program and has the
# meter sample the GUI thread's stack while a ping waits over 30 ms: read the
# samples back with tools/stall-sampler/read-samples.py stall-samples.txt
# (the stall lines of ping.log give their monotonic times).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
# shellcheck source=tools/xsession.sh
. "$root/tools/xsession.sh"
xs_enter_x page-soak "VOQVR voq_webengine platform-sim voq-screenshot voq-ping-meter voq-x-pixels" "$@"

# ----- inside the X server -----
switches="${1:-200}"
delay_ms="${2:-1500}"
limit_ms="${VOQ_SOAK_LIMIT_MS:-50}"
work="$(mktemp -d)"
app="$build/VOQVR-soak-$$"
cp "$build/VOQVR" "$app"
program="$app"
sim_pid="" app_pid="" meter_pid=""
cleanup() {
  [ -n "$meter_pid" ] && kill "$meter_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  rm -f "$program" "$program.gdb"
}
trap cleanup EXIT
fail() {
  echo "page-soak: FAILED: $*" >&2
  cp "$work/app.log" "$out/" 2>/dev/null || true
  cp -r "$work/home/VOQVR_Data/LOG_TEXT" "$out/" 2>/dev/null || true
  "$build/voq-screenshot" "$out/failed.png" 0 0 1366 768 >/dev/null 2>&1 || true
  echo "page-soak: pictures and logs in $out; the program's log ends:" >&2
  tail -n 30 "$work/app.log" >&2 2>/dev/null || true
  exit 1
}
step() { echo "page-soak: $*"; }
# Moves the given processes (all their threads) into $VOQ_SOAK_CPUSET, if set.
place_in_cpuset() {  # pid...
  [ -n "${VOQ_SOAK_CPUSET:-}" ] || return 0
  local p
  for p in "$@"; do
    [ -n "$p" ] || continue
    echo "$p" > "$VOQ_SOAK_CPUSET/cgroup.procs" || fail "could not move process $p into $VOQ_SOAK_CPUSET"
  done
}

xs_start_sim --slow-api 1500
xs_prepare_env
# An end of the program leaves its core here (the kernel's pattern "core"
# writes it into the working folder).
ulimit -c unlimited
cd "$out"

if [ "${VOQ_SOAK_GDB:-}" = 1 ]; then
  app="$program.gdb"
  cat > "$app" <<EOF
#!/bin/sh
exec gdb -q -batch -ex 'set pagination off' -ex 'set logging file $out/gdb.log' -ex 'set logging overwrite on' \\
  -ex 'set logging redirect off' -ex 'set logging enabled on' -ex 'handle SIGPIPE stop print' \\
  -ex 'handle SIGUSR1 SIGUSR2 SIG32 SIG33 SIG34 nostop noprint' -ex 'catch syscall exit_group' -ex run \\
  -ex 'info registers rip' -ex 'thread apply all bt 40' -ex kill --args "$program"
EOF
  chmod +x "$app"
fi

# ----- sign in (the login host answers 1.5 s late too) -----
if [ "${VOQ_SOAK_SAMPLE:-}" = 1 ]; then
  LD_PRELOAD="$build/libvoq-stall-sampler.so" VOQ_STALL_SAMPLES="$out/stall-samples.txt" xs_start_app
  sample_args=(--sample-after-ms 30)
else
  xs_start_app
  sample_args=()
fi
place_in_cpuset "$app_pid" "$(pgrep -f "^Xvfb $DISPLAY " | head -1)"
if [ -n "${VOQ_SOAK_CPUSET:-}" ]; then
  step "the program and the X server on cpus $(cat "$VOQ_SOAK_CPUSET/cpuset.cpus") ($VOQ_SOAK_CPUSET)"
fi
step "load average at the start: $(cat /proc/loadavg)"
main="$(xs_sign_in demo demo123 300)"
[ -n "$main" ] || fail "the main window did not show after signing in"
eval "$(xdotool getwindowgeometry --shell "$main")"
mi=$(xs_frame_inset); mx=$((X - mi)); my=$((Y - mi))
step "signed in; main window $main at $mx,$my"
sleep 4

# ----- the meter, then the switches -----
"$build/voq-ping-meter" --window "$main" --pid "$app_pid" --interval-ms 10 --limit-ms "$limit_ms" \
  --stop-file "$work/stop" --out "$out/ping.log" --server-pid "$(pgrep -f "^Xvfb $DISPLAY " | head -1)" \
  "${sample_args[@]}" &
meter_pid=$!
place_in_cpuset "$meter_pid"

# Places in the main window (from its top left corner), as the other roads
# read them off the pictures: the title bar's tabs, the side menu's entries.
LIB_TAB="329 36"
MAT_TAB="479 36"
UC_TAB="629 36"
entry_y() { echo $((66 + $1 * 81 + 40)); }
click_main() { xdotool mousemove --sync $((mx + $1)) $((my + $2)) click 1; }
# The page shown now: "lib", "mat", or the user centre's marked entry 0..5
# ("uc?" when none is marked yet); read off the screen (voq-x-pixels): the
# chosen tab is the darkest of the three, the marked entry of the side menu
# is darker than the others (41,46,49 against 51,57,61; each a little
# lighter under the loading mask).
page_now() {
  local colours tabs side
  colours="$("$build/voq-x-pixels" $((mx + 280)),$((my + 20)) $((mx + 430)),$((my + 20)) $((mx + 580)),$((my + 20)) \
    $(for i in 0 1 2 3 4 5; do echo "$((mx + 10)),$((my + $(entry_y $i)))"; done) 2>/dev/null)" || true
  tabs="$(head -3 <<<"$colours" | awk -F, '{print $1 + $2 + $3}' | tr '\n' ' ')"
  read -r a b c <<<"$tabs"
  if [ "${a:-0}" -lt "${b:-0}" ] && [ "${a:-0}" -lt "${c:-0}" ]; then echo lib; return; fi
  if [ "${b:-0}" -lt "${a:-0}" ] && [ "${b:-0}" -lt "${c:-0}" ]; then echo mat; return; fi
  # The darkest entry, when it is clearly darker than all the others: the
  # loading mask's veil lightens every entry a little while a list loads.
  side="$(tail -n +4 <<<"$colours" | awk -F, '{ s = $1 + $2 + $3; v[NR] = s; if (NR == 1 || s < m) { m = s; k = NR } }
    END { for (i = 1; i <= NR; i++) if (i != k && v[i] - m < 15) exit; if (NR == 6) print k - 1 }')"
  echo "${side:-uc?}"
}
# Clicks until the page is shown: a click that a loading list's mask takes
# (the mask covers the window while a list loads) is made again once the
# mask is gone; 20 s at most.
switch_to() {  # lib | mat | 0..5 | uc (the user centre, any entry)
  local want="$1" tries=0 now
  while :; do
    now="$(page_now)"
    case "$want" in
      lib) click_main $LIB_TAB ;;
      mat) click_main $MAT_TAB ;;
      uc) click_main $UC_TAB ;;
      *)
        # An entry of the side menu: the user centre first, shown for sure
        # (a click on the menu's place elsewhere would open a card).
        case "$now" in [0-5]|uc\?) ;; *) switch_to uc ;; esac
        click_main 110 "$(entry_y "$want")"
        ;;
    esac
    for _ in $(seq 1 10); do
      now="$(page_now)"
      [ "$now" = "$want" ] && return 0
      [ "$want" = uc ] && case "$now" in [0-5]) return 0 ;; esac
      kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended after a click toward $want (switch $((n + 1)))"
      sleep 0.1
    done
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || fail "the page $want did not show (switch $((n + 1)); it shows $now)"
    retries=$((retries + 1))
  done
}
# One cycle: library, material centre, the user centre's entries 0 to 5, then
# mixed orders; the pace after each switch changes along the run, from well
# inside one slow answer to past it.
targets=(lib mat 0 1 2 3 4 5 mat 0 3 lib 4 5 mat 2 lib 1)
paces=(100 350 800 "$delay_ms" 200 1100 500 1900)
n=0
retries=0
while [ "$n" -lt "$switches" ]; do
  t="${targets[$((n % ${#targets[@]}))]}"
  switch_to "$t"
  n=$((n + 1))
  echo "$n $(date +%s.%N | cut -c1-14) $t retries=$retries" >> "$out/switches.log"
  pace="${paces[$((n % ${#paces[@]}))]}"
  sleep "$(printf '%d.%03d' $((pace / 1000)) $((pace % 1000)))"
  kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended after switch $n (to $t)"
  if [ $((n % 25)) = 0 ]; then
    step "$n switches ($retries clicks again after a loading mask); $(grep -c '^stall' "$out/ping.log" 2>/dev/null || true) stalls over ${limit_ms} ms so far"
  fi
done
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "VOQVR ended after the last switch"
"$build/voq-screenshot" "$out/last.png" $(xs_main_box) || true
touch "$work/stop"
meter_rc=0
wait "$meter_pid" || meter_rc=$?
meter_pid=""
cp "$work/app.log" "$out/" 2>/dev/null || true
# Each stall with what the GUI thread, the meter and the X server did meanwhile.
grep -A1 -E '^(stall|machine) ' "$out/ping.log" | head -40 || true
summary="$(tail -n 1 "$out/ping.log")"
step "$summary"
step "load average at the end: $(cat /proc/loadavg)"
case "$summary" in pings=*) ;; *) fail "the ping meter gave no summary" ;; esac
[ "$meter_rc" = 0 ] || fail "the GUI thread stalled above ${limit_ms} ms (see $out/ping.log)"
answered="$(sed -n 's/.* answered=\([0-9]*\) .*/\1/p' <<<"$summary")"
[ "${answered:-0}" -gt 1000 ] || fail "the window answered too few pings ($summary)"
step "passed: $switches switches, no stall above ${limit_ms} ms, the program runs on ($out)"

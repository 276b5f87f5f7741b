#!/usr/bin/env bash
# The run command's start without a display (tools/run-under-xvfb.sh): a
# program that ended before its picture fails the command, with its exit code
# and its last lines, and leaves no picture (an older one is gone too); a
# program that runs is pictured and ended, and the command succeeds.
#
#   bash tests/tools/RunUnderXvfbTest.sh SCREENSHOT-PROGRAM
#
# Exits 77 (skipped) where there is no xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if ! command -v xvfb-run > /dev/null || ! command -v trayer > /dev/null; then
  echo "skipped: xvfb-run or trayer is not installed"
  exit 77
fi
export VOQ_SCREENSHOT="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# Runs the command on a stub program; sets code, out (its output, both
# streams).
run() {  # stub picture seconds
  code=0
  out="$(bash "$root/tools/run-under-xvfb.sh" "$@" 2>&1)" || code=$?
}

cat > "$work/steps-aside" <<'STUB'
#!/bin/sh
echo "another copy runs: its command line forwarded"
exit 1
STUB
cat > "$work/ends-quietly" <<'STUB'
#!/bin/sh
exit 0
STUB
cat > "$work/stays" <<'STUB'
#!/bin/sh
echo $$ > "$STAY_PID_FILE"
echo "window shown"
exec sleep 120
STUB
chmod +x "$work/steps-aside" "$work/ends-quietly" "$work/stays"

# A copy that steps aside at once: its exit code and lines, no picture.
echo "an older picture" > "$work/aside.png"
run "$work/steps-aside" "$work/aside.png" 5
[ "$code" = 1 ] || fail "a program that stepped aside: exit code $code, not 1"
grep -q "ended (exit code 1) before its window was pictured" <<< "$out" || fail "no word of the end: $out"
grep -q "another copy runs: its command line forwarded" <<< "$out" || fail "the program's last lines are missing: $out"
[ ! -e "$work/aside.png" ] || fail "a picture was left for a program that was not there"

# A program that ends at once with 0 is not pictured either.
run "$work/ends-quietly" "$work/quiet.png" 5
[ "$code" != 0 ] || fail "a program that ended with 0 before its picture: exit code 0"
grep -q "ended (exit code 0) before its window was pictured" <<< "$out" || fail "no word of the end: $out"
[ ! -e "$work/quiet.png" ] || fail "a picture was taken of a program that was not there"

# A program that runs: pictured, then ended.
export STAY_PID_FILE="$work/stays.pid"
run "$work/stays" "$work/stays.png" 1
[ "$code" = 0 ] || fail "a program that ran: exit code $code ($out)"
grep -q "window shown" <<< "$out" || fail "the program's lines were not shown: $out"
[ "$(head -c 4 "$work/stays.png" 2>/dev/null | tail -c 3)" = "PNG" ] || fail "no picture of a program that ran"
pid="$(cat "$STAY_PID_FILE" 2>/dev/null || true)"
[ -n "$pid" ] || fail "the program that stays did not start"
if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  fail "the program was left running after its picture"
  kill "$pid" 2>/dev/null || true
fi

exit "$failed"

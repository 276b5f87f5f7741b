#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test with CTest,
# then builds the programs that open and close the store's connections and run
# the workers' threads under the sanitizers (a build of their own, see
# tools/test-sanitized.sh) and runs them whole. Exits non-zero when anything
# fails; its last lines then name what failed, one a line (a sanitized test
# with "(sanitized)" after its name), after every other output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
sanitize_build="${VOQ_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
# Most tests wait rather than compute (on the stand-in's answers, on
# time-outs, on the web engine's processes): four at a time a core keep the
# cores busy, up to 16.
cores="$(nproc)"
tests_at_once="${VOQ_TEST_JOBS:-$(( cores * 4 < 16 ? cores * 4 : 16 ))}"

# CTest names the failed tests of its run in this file ("number:name" lines)
# and leaves an older run's file where every test passed: removed first.
failed_log() { echo "$1/Testing/Temporary/LastTestsFailed.log"; }
failures=()
# The failed tests of a CTest run in the folder, with the given mark; a run
# that failed without naming a test (it could not start, it was stopped) is
# named by what ran.
note_failures() {  # folder status what [mark]
  local folder="$1" code="$2" what="$3" mark="${4:-}" line named=0
  [ "$code" -ne 0 ] || return 0
  if [ -f "$(failed_log "$folder")" ]; then
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      failures+=("${line#*:}${mark}")
      named=1
    done < "$(failed_log "$folder")"
  fi
  [ "$named" = 1 ] || failures+=("$what (exit status $code, no test named)")
}

status=0
rm -f "$(failed_log "$build")"
code=0
(cd "$build" && ctest --output-on-failure -j "$tests_at_once" --timeout 300) || code=$?
note_failures "$build" "$code" "CTest"
[ "$code" -eq 0 ] || status="$code"
rm -f "$(failed_log "$sanitize_build")"
code=0
VOQ_SANITIZE_BUILD_DIR="$sanitize_build" bash "$root/tools/test-sanitized.sh" store data || code=$?
note_failures "$sanitize_build" "$code" "the sanitized build and run (tools/test-sanitized.sh store data)" " (sanitized)"
[ "$code" -eq 0 ] || status=1

if [ "${#failures[@]}" -gt 0 ]; then
  echo
  echo "test.sh: ${#failures[@]} failed:"
  printf '%s\n' "${failures[@]}"
fi
exit "$status"

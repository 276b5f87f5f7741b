#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test with CTest,
# then builds the programs that open and close the store's connections and run
# the workers' threads under the sanitizers (a build of their own, see
# tools/test-sanitized.sh) and runs them whole. Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
# Most tests wait rather than compute (on the stand-in's answers, on
# time-outs, on the web engine's processes): four at a time a core keep the
# cores busy, up to 16.
cores="$(nproc)"
tests_at_once="${VOQ_TEST_JOBS:-$(( cores * 4 < 16 ? cores * 4 : 16 ))}"
status=0
(cd "$build" && ctest --output-on-failure -j "$tests_at_once" --timeout 300) || status=$?
bash "$root/tools/test-sanitized.sh" store data || status=1
exit "$status"

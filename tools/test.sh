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
status=0
(cd "$build" && ctest --output-on-failure -j "${VOQ_JOBS:-$(nproc)}" --timeout 300) || status=$?
bash "$root/tools/test-sanitized.sh" store data || status=1
exit "$status"

#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test with CTest.
# Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
cd "$build"
ctest --output-on-failure -j "${VOQ_JOBS:-$(nproc)}" --timeout 300

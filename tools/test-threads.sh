#!/usr/bin/env bash
# The thread run: installs what is missing, builds the data, store, app,
# user centre and widget test programs (test_data, test_store, test_app,
# test_usercenter, test_widgets: the transport, the store's workers, the
# start-up, the user centre's pages and the list framework's loads) and what
# they link with ThreadSanitizer into ./build-threads (or
# $VOQ_THREADS_BUILD_DIR), and runs
# each once whole, in shuffled order, beside the run's own check
# (thread_run_sees_races: races it must report, orders it must see). Exits
# non-zero when a test fails or ThreadSanitizer reports anything in any
# process of the run. What is
# suppressed (Qt's and the system libraries' own, which ThreadSanitizer
# cannot see into) is in tools/sanitizers/tsan.supp with its reason.
#
#   test-threads.sh [FOLDER ...]
#
# With test folders named (store data ...), only their programs are built
# and run; without, the five above.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_THREADS_BUILD_DIR:-$root/build-threads}"
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(data store app usercenter widgets)
programs=()
for folder in "${folders[@]}"; do programs+=("test_$folder"); done
pattern="$(IFS='|'; echo "${programs[*]}")"
bash "$root/tools/setup.sh"

# The picture generator runs during the build, under ThreadSanitizer too;
# what it might say is not the tests' verdict.
TSAN_OPTIONS="report_bugs=0 exitcode=0" VOQ_BUILD_DIR="$build" \
  bash "$root/tools/build.sh" -DVOQ_SANITIZE=thread -DVOQ_BUILD_BENCH=OFF "${programs[@]}" thread-run-probe

# ThreadSanitizer needs its memory layout: on kernels with a large mmap random
# range it stops with "unexpected memory mapping". Then the programs run with
# address randomisation off (tools/sanitizers/run-threads.py).
probe="$build/tests/${programs[0]}"
if TSAN_OPTIONS="report_bugs=0" "$probe" --gtest_list_tests 2>&1 >/dev/null | grep -q "unexpected memory mapping"; then
  echo "test-threads: ThreadSanitizer needs fixed addresses on this kernel: running under setarch -R"
  export VOQ_TSAN_NO_ASLR=1
fi

cd "$build"
# Each program runs its own threads (the transport, downloads, the store's
# workers) and ThreadSanitizer makes them several times slower: the programs
# side by side, one each, with a long time-out.
ctest --output-on-failure --no-tests=error -j "$((${#programs[@]} + 1))" --timeout 2700 \
  -R "^(($pattern)\.whole_shuffled|thread_run_sees_races)\$"

#!/usr/bin/env bash
# The sanitizer run: installs what is missing, builds every test program with
# AddressSanitizer (and its leak checker) and UndefinedBehaviorSanitizer into
# ./build-sanitize (or $VOQ_SANITIZE_BUILD_DIR), and runs each test program
# once whole, in shuffled order. Exits non-zero when a test fails or a
# sanitizer reports anything. Qt's and the system libraries' own start-up
# objects are suppressed in tools/sanitizers/.
#
#   test-sanitized.sh [FOLDER ...]
#
# With test folders named (store data ...), only their programs (test_store,
# test_data ...) and what those link are built, and only they run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="${VOQ_JOBS:-$(nproc)}"
programs=()
for folder in "$@"; do programs+=("test_$folder"); done
# The programs' names as one pattern: every program when none is named.
pattern="$(IFS='|'; echo "${programs[*]:-test_[^.]+}")"
bash "$root/tools/setup.sh"

# The crash handler of the program takes SIGSEGV and SIGABRT itself (a test
# makes it crash on purpose); leaks are checked when each program ends.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:allow_user_segv_handler=1:handle_abort=0:detect_stack_use_after_return=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=1"
# GLib's slice allocator keeps chunks per thread that the leak checker cannot
# see as in use; GLib's own switch for memory checkers makes it plain malloc.
export G_SLICE=always-malloc
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/sanitizers/ubsan.supp"

# The picture generator runs during the build; its leaks are not the tests'.
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" VOQ_BUILD_DIR="$build" \
  bash "$root/tools/build.sh" -DVOQ_SANITIZE=ON -DVOQ_BUILD_BENCH=OFF "${programs[@]}"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 1800 -R "^($pattern)\.whole_shuffled\$"
